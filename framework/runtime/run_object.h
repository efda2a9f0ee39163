// The one place the framework meets an extension's own class. The run-object exports
// (run_object.cpp) make, drive and delete the extension's objects through
// ThisExtensionClass, which each extension's build defines from its class in the code
// kestrune_add_extension generates; the framework includes no extension header.
#pragma once

#include "framework/runtime/extension_base.h"
#include "framework/runtime/links.h"

#include <cstdint>
#include <type_traits>

namespace Host {
struct RunData;
}

namespace Tarn {

// What the run-object exports need of the extension's class, as plain functions.
struct ExtensionClass {
    // new T(rd, edPtr, createRecord); may throw (the export catches it).
    ExtensionBase* (*create)(Host::RunData* rd, void* edPtr, void* createRecord);
    void (*destroy)(ExtensionBase* extension); // delete, as the T it was made as
    int32_t (*handle)(ExtensionBase* extension);
    int32_t (*pause)(ExtensionBase* extension);
    int32_t (*resume)(ExtensionBase* extension);
    const LinkList* links; // T::Links, made once per load before the first object
};

template <typename T, typename = void> struct LinksOfClass {
    static constexpr const LinkList* links = nullptr;
};
template <typename T> struct LinksOfClass<T, std::void_t<decltype(&T::Links)>> {
    static constexpr const LinkList* links = &T::Links;
};

// The table for class T, made when compiling (so it is constant-initialised and ready
// before any constructor of the module runs).
template <typename T> constexpr ExtensionClass ClassOf() {
    static_assert(std::is_base_of<ExtensionBase, T>::value,
                  "an extension's class derives from Tarn::ExtensionBase");
    return ExtensionClass{
        [](Host::RunData* rd, void* edPtr, void* createRecord) -> ExtensionBase* {
            return new T(rd, edPtr, createRecord);
        },
        [](ExtensionBase* extension) { delete static_cast<T*>(extension); },
        [](ExtensionBase* extension) -> int32_t { return static_cast<T*>(extension)->Handle(); },
        [](ExtensionBase* extension) -> int32_t { return static_cast<T*>(extension)->Pause(); },
        [](ExtensionBase* extension) -> int32_t { return static_cast<T*>(extension)->Continue(); },
        LinksOfClass<T>::links,
    };
}

// Defined once per module by the generated code: ClassOf<the extension's class>().
extern const ExtensionClass ThisExtensionClass;

} // namespace Tarn
