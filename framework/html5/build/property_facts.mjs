// What the saved-property reader (framework/html5/saved_properties.js) needs to know of
// each element of a definition's "Properties", in the order the editor saves them: the
// titles in every language block, the type code the editor stores, and the defaults the
// C++ reader answers, worked out here once so the runtime repeats none of them.
//
// The definition comes as framework/html5/build/definition_json.mjs reads it, the way the
// framework's C++ reader does: an integer is a bigint and any other number a number, as
// json_integer and json_double differ (a float property's default 5 is no usable default,
// 5.0 is), and of two equal keys the first counts.

/** @typedef {null | boolean | bigint | number | string | JsonArray | JsonObject} JsonValue */
/** @typedef {JsonValue[]} JsonArray */
/** @typedef {{[key: string]: JsonValue}} JsonObject */

/**
 * @typedef {object} PropertyFact
 * @property {string | null} title
 * @property {(string | null)[]} titles
 * @property {string} type
 * @property {number} typeId
 * @property {boolean} checkbox
 * @property {number | string | null} default
 * @property {number | null} defaultIndex
 * @property {boolean | null} checkboxDefault
 * @property {(string | null)[] | null} items
 * @property {((string | null)[] | null)[]} itemsInBlocks
 */

// Index = type code, as the editor stores it.
const propertyTypeNames = [
    "!Start item", "Text", "Folder", "FolderEnd", "Edit button", "Editbox String",
    "Editbox Number", "Combo Box", "Size", "Color", "Checkbox", "Edit slider", "Edit spin",
    "Edit direction", "Group", "!List button", "Editbox File", "Font", "Custom",
    "Editbox Image File", "Combo Box Button", "Editbox Float", "Editbox String Multiline",
    "Image List", "Combo Box Icons", "URL button", "Editbox Folder", "Edit spin float",
];

const kIntegerTypes = [6, 9, 11, 12, 13];
const kFloatTypes = [21, 27];
const kTextTypes = [5, 16, 19, 22, 25, 26];
const kComboTypes = [7, 20, 24];
// The default value reader takes no more.
const kMaxProperties = 1000;

/** @param {JsonValue | undefined} value @returns {value is JsonObject} */
export const isObject = (value) => typeof value === "object" && value !== null && !Array.isArray(value);

/** @param {JsonObject} object @param {string} key */
const member = (object, key) => (Object.prototype.hasOwnProperty.call(object, key) ? object[key] : undefined);

/** ASCII letters lowered, nothing else: names are compared so. @param {string} text */
export const lowerAscii = (text) => text.replace(/[A-Z]/g, (c) => String.fromCharCode(c.charCodeAt(0) + 32));

/** @param {string} text */
const upperAscii = (text) => text.replace(/[a-z]/g, (c) => String.fromCharCode(c.charCodeAt(0) - 32));

/**
 * The type code the editor stores for an element: its "Type"'s code, 18 for any
 * "Custom..." type, 0 for a reserved or unknown type or an element that is not an object.
 * @param {JsonValue} element
 */
export function propertyTypeId(element) {
    if (!isObject(element)) return 0;
    const typeValue = member(element, "Type");
    const type = typeof typeValue === "string" ? typeValue : "";
    if (type.startsWith("!")) return 0;
    if (lowerAscii(type).startsWith("custom")) return 18;
    const wanted = lowerAscii(type);
    const code = propertyTypeNames.findIndex((name, i) => i > 0 && lowerAscii(name) === wanted);
    return code < 0 ? 0 : code;
}

/**
 * The block a built application uses, and its key: the first member whose value is an
 * object with an "About" holding a text "Name"; else the root's last member, whatever it
 * holds (the editor's "Languages" setting plays no part at run time).
 * @param {JsonValue} definition
 * @returns {{name: string, block: JsonValue}}
 */
export function defaultLanguage(definition) {
    if (!isObject(definition)) return { name: "", block: null };
    const keys = Object.keys(definition);
    const named = keys.find((key) => {
        const value = definition[key];
        if (!isObject(value)) return false;
        const about = member(value, "About");
        return isObject(about) && typeof member(about, "Name") === "string";
    });
    const name = named ?? keys[keys.length - 1];
    return name === undefined ? { name: "", block: null } : { name, block: definition[name] };
}

/**
 * The language blocks in the order the readers look titles up in: the default one (null
 * when the chosen member is not an object), then every other member whose value is an
 * object, in the definition's order.
 * @param {JsonValue} definition
 * @returns {(JsonObject | null)[]}
 */
export function languageBlocks(definition) {
    const { name, block } = defaultLanguage(definition);
    /** @type {(JsonObject | null)[]} */
    const blocks = [isObject(block) ? block : null];
    if (!isObject(definition)) return blocks;
    for (const key of Object.keys(definition)) {
        const value = definition[key];
        if (key !== name && isObject(value)) blocks.push(value);
    }
    return blocks;
}

/** @param {JsonObject | null} block @returns {JsonValue[]} */
const propertiesOf = (block) => {
    const list = block ? member(block, "Properties") : undefined;
    return Array.isArray(list) ? list : [];
};

/** @param {JsonValue | undefined} element @returns {(string | null)[] | null} */
const itemsOf = (element) => {
    const items = isObject(element) ? member(element, "Items") : undefined;
    return Array.isArray(items) ? items.map((item) => (typeof item === "string" ? item : null)) : null;
};

/** @param {JsonValue | undefined} element */
const titleOf = (element) => {
    const title = isObject(element) ? member(element, "Title") : undefined;
    return typeof title === "string" ? title : null;
};

/**
 * The default a new object holds, in the form the reads answer it; null when the
 * definition gives no usable one.
 * @param {JsonObject} element @param {number} typeId
 * @returns {number | string | null}
 */
function defaultOf(element, typeId) {
    const state = member(element, "DefaultState");
    if (kIntegerTypes.includes(typeId)) {
        if (typeof state !== "bigint" || state < -2147483648n || state > 2147483647n) return null;
        return Number(state);
    }
    if (kFloatTypes.includes(typeId)) return typeof state === "number" ? Math.fround(state) : null;
    if (kTextTypes.includes(typeId)) {
        const text = typeof state === "string" ? state : "";
        const caseValue = member(element, "Case");
        const caseName = typeof caseValue === "string" ? lowerAscii(caseValue) : "";
        return caseName === "lower" ? lowerAscii(text) : caseName === "upper" ? upperAscii(text) : text;
    }
    if (kComboTypes.includes(typeId)) {
        // Without "Items" the default value reader gives none.
        if (!Array.isArray(member(element, "Items"))) return null;
        return typeof state === "string" ? state : "";
    }
    return null;
}

/**
 * Each element of the definition's "Properties" (its default language block, chosen as
 * the C++ side chooses it), by position, with what the saved-property reader needs.
 * @param {JsonValue} definition  the whole definition, as readDefinitionJson gives it
 * @returns {PropertyFact[]}
 */
export function propertyFacts(definition) {
    const blocks = languageBlocks(definition);
    const lists = blocks.map(propertiesOf);
    const own = lists[0];
    const withDefaults = own.length <= kMaxProperties;
    return own.map((element, index) => {
        const typeId = propertyTypeId(element);
        const object = isObject(element) ? element : null;
        const typeValue = object ? member(object, "Type") : undefined;
        const items = itemsOf(element);
        const value = object && withDefaults ? defaultOf(object, typeId) : null;
        let defaultIndex = null;
        if (kComboTypes.includes(typeId) && typeof value === "string" && items) {
            const at = items.indexOf(value);
            defaultIndex = at < 0 ? null : at;
        }
        /** @type {boolean | null} */
        let checkboxDefault = null;
        if (object && withDefaults) {
            const state = member(object, typeId === 10 ? "DefaultState" : "CheckboxDefaultState");
            checkboxDefault = typeof state === "boolean" ? state : null;
        }
        return {
            title: titleOf(element),
            titles: lists.map((list) => titleOf(list[index])),
            type: typeof typeValue === "string" ? typeValue : "",
            typeId,
            checkbox: typeId === 10 || (object !== null && member(object, "CheckboxDefaultState") !== undefined),
            default: value,
            defaultIndex,
            checkboxDefault,
            items,
            itemsInBlocks: lists.map((list) => itemsOf(list[index])),
        };
    });
}
