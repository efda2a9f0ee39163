// Typed reads of an object's saved properties at run time, for the extension's
// constructor:
//
//     Counter::Counter(Host::RunData* rd, void* edPtr, void* createRecord)
//         : Tarn::ExtensionBase(rd) {
//         const Tarn::SavedProperties saved(edPtr);
//         count = saved.Integer("Start value");
//         wraps = saved.Checked("Wrap around");
//         label = saved.Text("Label");
//     }
//
// A property is named by its "Title" in the definition (the language in use; ASCII
// letter case ignored) and found among the saved entries by that title, or by its title in
// any other language block of the definition (the property at the same position there:
// the object keeps the titles of the block its editor used), so the reads hold wherever the
// property stands. A row saved without a title (Text, Folder, Edit button, Group with a
// check box) is found at its own position. Every read is bounded by the EDITDATA's
// extSizeBytes; nothing is read past it and nothing is ever written.
//
// No read fails: when the property is not saved in this object, is saved as another type,
// or cannot be read (a null edPtr, no property block, entries that do not add up to the
// block's propCount and totalSizeBytes, a value shorter than its type, a combo item that no
// block's "Items" lists), the read answers the definition's "DefaultState" for that title
// ("CheckboxDefaultState" for the check box of a property of another type), as a new object
// would have it, and writes one log line saying why. Where the definition gives no usable
// default, and for a title the definition does not have or a read that does not fit the
// property's type (Integer on a text), the answer is 0, 0.0, an empty text, false or item
// 0, again with a log line. No box is shown and no exception leaves.
#pragma once

#include <cstdint>
#include <string>

namespace Tarn {

// A read-only view of an object's saved properties (the edPtr CreateRunObject gives the
// extension's constructor), by the title the definition gives each property. Holds only
// the pointer: keep it no longer than edPtr lives (the constructor's call).
class SavedProperties {
  public:
    explicit SavedProperties(const void* edPtr);

    // "Editbox Number", "Edit spin", "Edit slider", "Color", "Edit direction".
    int32_t Integer(const char* title) const;
    // "Editbox Float", "Edit spin float".
    float Float(const char* title) const;
    // The text types ("Editbox String" and the others, "URL button"), and the chosen
    // item's text of a combo list (as "Items" of the language in use writes it).
    std::u16string Text(const char* title) const;
    // A checkbox property's state (or a property's check box: "CheckboxDefaultState").
    bool Checked(const char* title) const;
    // The chosen item of a combo list ("Combo Box..."), as its position in "Items".
    int32_t ComboIndex(const char* title) const;

  private:
    const void* edPtr_;
};

} // namespace Tarn
