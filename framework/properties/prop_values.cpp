// The module's value objects and their operation tables.
#include "framework/properties/prop_values.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

namespace Kestrune {

namespace {

// Self is a plain reinterpretation with no check of the object's class. The functions below apply
// it to the second object of a Same or CopyInto call as well, so a caller must pair objects of one
// class; comparing tags first is the way to know.
template <typename T> T* Self(Host::PropValue* p) {
    return reinterpret_cast<T*>(p);
}

// calloc rather than malloc, so that fields the NewProp functions don't set start as 0:
// Prop_SInt's extra byte, Prop_WStr's field and its text pointer. The table goes in before the
// object is handed out because the host reaches every operation through it. Null when memory runs
// out.
template <typename T> T* Allocate(const void* table) {
    T* object = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (object) object->table = static_cast<const Host::PropValueTable*>(table);
    return object;
}

// Fixed-size classes: destroying is freeing.
void* KESTRUNE_THISCALL DestroyPlain(Host::PropValue* self, uint32_t flags) {
    // Bit 0 of flags asks for the memory to be freed too; without it the storage stays with the
    // caller. The returned pointer is only an address once the object has been freed.
    if (flags & 1) std::free(self);
    return self;
}
void KESTRUNE_THISCALL ReleasePlain(Host::PropValue* self) {
    std::free(self);
}

// --- Prop_SInt ---------------------------------------------------------------------
extern const PropSIntTable kSIntTable;
// Only value travels to the duplicate; its extra byte starts at 0 again. SIntSame and SIntCopy
// leave extra out as well, so two objects that differ only there count as equal.
Host::PropValue* KESTRUNE_THISCALL SIntDuplicate(Host::PropValue* self) {
    return NewPropSInt(Self<Prop_SInt>(self)->value);
}
int32_t KESTRUNE_THISCALL SIntSame(Host::PropValue* self, Host::PropValue* other) {
    return other && Self<Prop_SInt>(self)->value == Self<Prop_SInt>(other)->value;
}
uint32_t KESTRUNE_THISCALL SIntTag(Host::PropValue*) {
    return Host::kTagInt;
}
int32_t KESTRUNE_THISCALL SIntCopy(Host::PropValue* self, Host::PropValue* to) {
    if (!to) return 0;
    Self<Prop_SInt>(to)->value = Self<Prop_SInt>(self)->value;
    return 1;
}
void KESTRUNE_THISCALL SIntSetExtra(Host::PropValue* self, uint8_t value) {
    Self<Prop_SInt>(self)->extra = value;
}
// The host reads the first six slots through the shared table type, so base must stay first and
// SetExtraByte must follow it.
const PropSIntTable kSIntTable = {
    {&DestroyPlain, &ReleasePlain, &SIntDuplicate, &SIntSame, &SIntTag, &SIntCopy}, &SIntSetExtra};

// --- Prop_UInt ---------------------------------------------------------------------
Host::PropValue* KESTRUNE_THISCALL UIntDuplicate(Host::PropValue* self) {
    return NewPropUInt(Self<Prop_UInt>(self)->value);
}
int32_t KESTRUNE_THISCALL UIntSame(Host::PropValue* self, Host::PropValue* other) {
    return other && Self<Prop_UInt>(self)->value == Self<Prop_UInt>(other)->value;
}
uint32_t KESTRUNE_THISCALL UIntTag(Host::PropValue*) {
    return Host::kTagDword;
}
int32_t KESTRUNE_THISCALL UIntCopy(Host::PropValue* self, Host::PropValue* to) {
    if (!to) return 0;
    Self<Prop_UInt>(to)->value = Self<Prop_UInt>(self)->value;
    return 1;
}
const Host::PropValueTable kUIntTable = {&DestroyPlain, &ReleasePlain, &UIntDuplicate,
                                         &UIntSame,     &UIntTag,      &UIntCopy};

// --- Prop_Float --------------------------------------------------------------------
Host::PropValue* KESTRUNE_THISCALL FloatDuplicate(Host::PropValue* self) {
    return NewPropFloat(Self<Prop_Float>(self)->value);
}
int32_t KESTRUNE_THISCALL FloatSame(Host::PropValue* self, Host::PropValue* other) {
    // Plain float comparison: 0.0 equals -0.0, and an object holding NaN is not even equal to
    // itself.
    return other && Self<Prop_Float>(self)->value == Self<Prop_Float>(other)->value;
}
uint32_t KESTRUNE_THISCALL FloatTag(Host::PropValue*) {
    return Host::kTagFloat;
}
int32_t KESTRUNE_THISCALL FloatCopy(Host::PropValue* self, Host::PropValue* to) {
    if (!to) return 0;
    Self<Prop_Float>(to)->value = Self<Prop_Float>(self)->value;
    return 1;
}
const Host::PropValueTable kFloatTable = {&DestroyPlain, &ReleasePlain, &FloatDuplicate,
                                          &FloatSame,    &FloatTag,     &FloatCopy};

// --- Prop_Size ---------------------------------------------------------------------
Host::PropValue* KESTRUNE_THISCALL SizeDuplicate(Host::PropValue* self) {
    return NewPropSize(Self<Prop_Size>(self)->width, Self<Prop_Size>(self)->height);
}
int32_t KESTRUNE_THISCALL SizeSame(Host::PropValue* self, Host::PropValue* other) {
    // && binds the null test to both field comparisons, so a null other answers 0 before either
    // field is read.
    return other && Self<Prop_Size>(self)->width == Self<Prop_Size>(other)->width &&
           Self<Prop_Size>(self)->height == Self<Prop_Size>(other)->height;
}
uint32_t KESTRUNE_THISCALL SizeTag(Host::PropValue*) {
    return Host::kTagSize;
}
int32_t KESTRUNE_THISCALL SizeCopy(Host::PropValue* self, Host::PropValue* to) {
    if (!to) return 0;
    Self<Prop_Size>(to)->width = Self<Prop_Size>(self)->width;
    Self<Prop_Size>(to)->height = Self<Prop_Size>(self)->height;
    return 1;
}
const Host::PropValueTable kSizeTable = {&DestroyPlain, &ReleasePlain, &SizeDuplicate,
                                         &SizeSame,     &SizeTag,      &SizeCopy};

// --- Prop_WStr ---------------------------------------------------------------------
extern const Host::PropValueTable kWStrTable;
size_t TextLength(const char16_t* text) {
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}
// The objects this module made and has not freed. The host may hand back, as a
// destination, an object it laid out itself with this class's table (its own memory,
// with room after the fixed fields); only the objects in this set are the module's to
// free or to give new text.
std::unordered_set<const Prop_WStr*>& OwnObjects() {
    static std::unordered_set<const Prop_WStr*> objects;
    return objects;
}
bool IsOwn(const Prop_WStr* object) {
    return OwnObjects().count(object) != 0;
}
// The space a host-made destination gives for the text, right after the fixed fields.
char16_t* SpaceAfter(Prop_WStr* object) {
    return reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(object) + sizeof(Prop_WStr));
}
void* KESTRUNE_THISCALL WStrDestroy(Host::PropValue* self, uint32_t flags) {
    Prop_WStr* object = Self<Prop_WStr>(self);
    if (!IsOwn(object)) return self; // the host's memory and the host's text
    std::free(object->text);
    object->text = nullptr;
    if (flags & 1) {
        OwnObjects().erase(object);
        std::free(object);
    }
    return self;
}
void KESTRUNE_THISCALL WStrRelease(Host::PropValue* self) {
    WStrDestroy(self, 1);
}
Host::PropValue* KESTRUNE_THISCALL WStrDuplicate(Host::PropValue* self) {
    const char16_t* text = Self<Prop_WStr>(self)->text;
    return NewPropWStr(text, TextLength(text));
}
int32_t KESTRUNE_THISCALL WStrSame(Host::PropValue* self, Host::PropValue* other) {
    if (!other) return 0;
    const char16_t* a = Self<Prop_WStr>(self)->text;
    const char16_t* b = Self<Prop_WStr>(other)->text;
    if (a == b || !a || !b) return 1;
    const size_t n = TextLength(a);
    return n == TextLength(b) && std::memcmp(a, b, n * sizeof(char16_t)) == 0;
}
uint32_t KESTRUNE_THISCALL WStrTag(Host::PropValue*) {
    return Host::kTagWide;
}
// A destination of the module's own gets its own copy of the text, of any length. A
// destination the host laid out says in its 32-bit field how many UTF-16 units its space
// holds; that field stays as it is, so the space is never claimed larger than it is, and
// a text (terminator included) that does not fit is not copied.
int32_t KESTRUNE_THISCALL WStrCopy(Host::PropValue* self, Host::PropValue* to) {
    if (!to) return 0;
    if (to == self) return 1;
    const Prop_WStr* source = Self<Prop_WStr>(self);
    Prop_WStr* destination = Self<Prop_WStr>(to);
    const size_t length = TextLength(source->text);
    if (IsOwn(destination)) {
        auto* text = static_cast<char16_t*>(std::malloc((length + 1) * sizeof(char16_t)));
        if (!text) return 0;
        if (length) std::memcpy(text, source->text, length * sizeof(char16_t));
        text[length] = 0;
        std::free(destination->text);
        destination->text = text;
        return 1;
    }
    if (length >= destination->field) return 0;
    char16_t* space = SpaceAfter(destination);
    // The source may be a host-laid-out object whose text lies in that same space.
    if (length) std::memmove(space, source->text, length * sizeof(char16_t));
    space[length] = 0;
    destination->text = space;
    return 1;
}
const Host::PropValueTable kWStrTable = {&WStrDestroy, &WStrRelease, &WStrDuplicate,
                                         &WStrSame,    &WStrTag,     &WStrCopy};

} // namespace

// Like the other NewProp functions, passes a failed allocation on as null; SIntDuplicate then
// returns that null to its caller.
Host::PropValue* NewPropSInt(int32_t value) {
    Prop_SInt* object = Allocate<Prop_SInt>(&kSIntTable);
    if (object) object->value = value;
    return reinterpret_cast<Host::PropValue*>(object);
}

Host::PropValue* NewPropUInt(uint32_t value) {
    Prop_UInt* object = Allocate<Prop_UInt>(&kUIntTable);
    if (object) object->value = value;
    return reinterpret_cast<Host::PropValue*>(object);
}

Host::PropValue* NewPropFloat(float value) {
    Prop_Float* object = Allocate<Prop_Float>(&kFloatTable);
    if (object) object->value = value;
    return reinterpret_cast<Host::PropValue*>(object);
}

Host::PropValue* NewPropSize(int32_t width, int32_t height) {
    Prop_Size* object = Allocate<Prop_Size>(&kSizeTable);
    if (object) {
        object->width = width;
        object->height = height;
    }
    return reinterpret_cast<Host::PropValue*>(object);
}

Host::PropValue* NewPropWStr(const char16_t* text, size_t length) {
    if (!text) length = 0;
    Prop_WStr* object = Allocate<Prop_WStr>(&kWStrTable);
    if (!object) return nullptr;
    object->text = static_cast<char16_t*>(std::malloc((length + 1) * sizeof(char16_t)));
    bool listed = false;
    if (object->text) {
        try {
            listed = OwnObjects().insert(object).second;
        } catch (const std::bad_alloc&) {
        }
    }
    if (!listed) {
        std::free(object->text);
        std::free(object);
        return nullptr;
    }
    if (length) std::memcpy(object->text, text, length * sizeof(char16_t));
    object->text[length] = 0;
    return reinterpret_cast<Host::PropValue*>(object);
}

} // namespace Kestrune
