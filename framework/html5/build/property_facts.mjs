// Each property's facts for the saved-property reader: title, type code, default, items.
// A first, small form; the reader's own module takes its place.

/** @typedef {import("./definition_json.mjs").JsonValue} JsonValue */

const kTypeNames = ["!Start item", "Text", "Folder", "FolderEnd", "Edit button", "Editbox String",
    "Editbox Number", "Combo Box", "Size", "Color", "Checkbox", "Edit slider", "Edit spin",
    "Edit direction", "Group", "!List button", "Editbox File", "Font", "Custom",
    "Editbox Image File", "Combo Box Button", "Editbox Float", "Editbox String Multiline",
    "Image List", "Combo Box Icons", "URL button", "Editbox Folder", "Edit spin float"];

/** @param {JsonValue | undefined} v @returns {v is {[key: string]: JsonValue}} */
const isObject = (v) => typeof v === "object" && v !== null && !Array.isArray(v);

/**
 * @param {JsonValue} definition  the whole definition, as readDefinitionJson gives it
 * @returns {{title: string, type: number, default: string | number | boolean | null, checkbox: boolean | null, items: string[]}[]}
 */
export function propertyFacts(definition) {
    if (!isObject(definition)) return [];
    let block = null;
    for (const key of Object.keys(definition)) {
        const value = definition[key];
        if (isObject(value) && isObject(value.About) && typeof value.About.Name === "string") {
            block = value;
            break;
        }
    }
    const list = block && Array.isArray(block.Properties) ? block.Properties : [];
    return list.map((entry) => {
        const e = isObject(entry) ? entry : {};
        const typeName = typeof e.Type === "string" ? e.Type.toLowerCase() : "";
        const type = kTypeNames.findIndex((n) => n.toLowerCase() === typeName);
        const d = e.DefaultState;
        return {
            title: typeof e.Title === "string" ? e.Title : "",
            type,
            default: typeof d === "bigint" ? Number(d) : typeof d === "number" || typeof d === "string" || typeof d === "boolean" ? d : null,
            checkbox: "CheckboxDefaultState" in e ? e.CheckboxDefaultState === true : null,
            items: Array.isArray(e.Items) ? e.Items.map((i) => (typeof i === "string" ? i : "")) : [],
        };
    });
}
