// The items the host's debugger shows for one object: a line of text each, read from
// the extension when due and, when the item allows it, edited through the host's
// dialogs. An extension without items answers a tree that holds only the end marker.
//
// An extension adds its items from its constructor, through its Debugger member:
//
//     Counter::Counter(Host::RunData* rd, void* edPtr, void* createRecord)
//         : Tarn::ExtensionBase(rd) {
//         Debugger.AddIntegerItem(&Counter::DebugValue, &Counter::DebugSetValue, 500);
//         Debugger.AddTextItem([](const Counter& c) { return u"Name: " + c.name; });
//     }
//
// A reader or editor is a member function of the extension's own class (const or not),
// or a function or lambda whose first parameter is that class (a reference, const or
// not); lambdas may capture. The item keeps it for the object's life and calls it on
// the host's run-time thread, from the debugger's exports. A null function or member
// pointer given as the reader makes an item that is never read (it shows an empty
// text); given as the editor, an item the user cannot edit. A reader or editor of
// another shape, or of a class not derived from Tarn::ExtensionBase, does not compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tarn {

class ExtensionBase;

struct DebugItem {
    bool isInteger = false;
    int32_t intValue = 0;     // last integer read
    std::u16string text;      // what the debugger shows
    uint64_t refreshMs = 0;   // minimum time between reads; 0 reads on every request
    uint64_t nextRefresh = 0; // tick count from which the next read is due
    // Empty when the item cannot be read (or edited).
    std::function<int32_t(ExtensionBase& extension)> readInteger;
    std::function<bool(ExtensionBase& extension, int32_t value)> editInteger;
    std::function<void(ExtensionBase& extension, std::u16string& text)> readText;
    std::function<bool(ExtensionBase& extension, const std::u16string& text)> editText;
};

namespace DebugItems {

// The extension class a reader or editor is called on.
template <typename Call> struct CallOperator;
template <typename L, typename R, typename C, typename... A>
struct CallOperator<R (L::*)(C&, A...) const> {
    using Self = std::remove_cv_t<C>;
};
template <typename L, typename R, typename C, typename... A>
struct CallOperator<R (L::*)(C&, A...)> {
    using Self = std::remove_cv_t<C>;
};
template <typename F> struct SelfOf : CallOperator<decltype(&F::operator())> {};
template <typename C, typename R, typename... A> struct SelfOf<R (C::*)(A...)> { using Self = C; };
template <typename C, typename R, typename... A> struct SelfOf<R (C::*)(A...) const> {
    using Self = C;
};
template <typename R, typename C, typename... A> struct SelfOf<R (*)(C&, A...)> {
    using Self = std::remove_cv_t<C>;
};

// A null function or member pointer given at run time: the item lacks that part.
template <typename F> bool IsNull(const F& function) {
    if constexpr (std::is_pointer<F>::value || std::is_member_pointer<F>::value)
        return function == nullptr;
    else
        return false;
}

} // namespace DebugItems

class DebuggerList {
  public:
    static constexpr uint16_t kEndMarker = 0xFFFF;
    static constexpr uint32_t kBufferLength = 256; // the host's item buffer, in characters

    explicit DebuggerList(ExtensionBase* owner);

    // Adds an integer item at the end of the tree and answers its ID (0, 1, 2... in the
    // order of adding); the debugger shows the value in decimal.
    //   read:  int32_t Value() const, or int32_t (const Counter&): the value to show.
    //   edit:  nullptr for an item the user cannot edit; else bool SetValue(int32_t), or
    //          bool (Counter&, int32_t), called with what the user typed. false rejects
    //          it: the item shows its old value until the next read, which comes on the
    //          next request. An editor that returns void always accepts.
    //   refreshMs: the item is read again at most once in this many milliseconds (the
    //          debugger asks often); 0 reads on every request.
    // When the list is full (65535 items) nothing is added and the answer, with a log
    // line, is kEndMarker, which is no item's ID.
    template <typename Read, typename Edit = std::nullptr_t>
    uint16_t AddIntegerItem(Read read, Edit edit = nullptr, uint64_t refreshMs = 0) {
        using Self = typename DebugItems::SelfOf<Read>::Self;
        CheckClasses<Self, Edit>();
        using Result = std::decay_t<std::invoke_result_t<Read&, Self&>>;
        static_assert(std::is_integral<Result>::value && sizeof(Result) <= 4,
                      "an integer item reads int32_t (or a narrower integer)");
        DebugItem item;
        item.isInteger = true;
        item.refreshMs = refreshMs;
        if (!DebugItems::IsNull(read))
            item.readInteger = [read](ExtensionBase& extension) mutable -> int32_t {
                return static_cast<int32_t>(std::invoke(read, static_cast<Self&>(extension)));
            };
        if constexpr (!std::is_same<Edit, std::nullptr_t>::value) {
            if (!DebugItems::IsNull(edit))
                item.editInteger = [edit](ExtensionBase& extension, int32_t value) mutable {
                    return Apply(edit, static_cast<Self&>(extension), value);
                };
        }
        return Add(std::move(item));
    }

    // Adds a text item, the same way; the debugger shows at most 255 characters (a
    // longer text is cut to 252 and an ellipsis).
    //   read:  std::u16string Text() const (or const char16_t*; null shows nothing), or
    //          the same from (const Counter&).
    //   edit:  nullptr, or bool SetText(const std::u16string&) (or const char16_t*), or
    //          bool (Counter&, const std::u16string&): what the user typed, at most 255
    //          characters.
    template <typename Read, typename Edit = std::nullptr_t>
    uint16_t AddTextItem(Read read, Edit edit = nullptr, uint64_t refreshMs = 0) {
        using Self = typename DebugItems::SelfOf<Read>::Self;
        CheckClasses<Self, Edit>();
        using Result = std::decay_t<std::invoke_result_t<Read&, Self&>>;
        static_assert(std::is_same<Result, const char16_t*>::value ||
                          std::is_same<Result, char16_t*>::value ||
                          (!std::is_pointer<Result>::value &&
                           std::is_assignable<std::u16string&, Result>::value),
                      "a text item reads std::u16string or const char16_t*");
        DebugItem item;
        item.refreshMs = refreshMs;
        if (!DebugItems::IsNull(read))
            item.readText = [read](ExtensionBase& extension, std::u16string& text) mutable {
                auto&& result = std::invoke(read, static_cast<Self&>(extension));
                if constexpr (std::is_pointer<Result>::value) {
                    if (result)
                        text = result;
                    else
                        text.clear();
                } else {
                    text = std::forward<decltype(result)>(result);
                }
            };
        if constexpr (!std::is_same<Edit, std::nullptr_t>::value) {
            if (!DebugItems::IsNull(edit))
                item.editText = [edit](ExtensionBase& extension,
                                       const std::u16string& text) mutable {
                    Self& self = static_cast<Self&>(extension);
                    if constexpr (std::is_invocable<Edit&, Self&, const std::u16string&>::value)
                        return Apply(edit, self, text);
                    else
                        return Apply(edit, self, text.c_str());
                };
        }
        return Add(std::move(item));
    }

    // Item IDs ending with 0xFFFF; the host reads it in place.
    uint16_t* Tree() { return tree_.data(); }
    // Writes item id's text into buffer (kBufferLength characters), reading the item
    // first when it is due. An unknown ID is logged and gives an empty text.
    void GetItem(char16_t* buffer, int32_t id);
    // Lets the user edit item id in the host's dialog. An unknown ID or an item that
    // cannot be edited is logged and nothing happens.
    void EditItem(int32_t id);

  private:
    template <typename Self, typename Edit> static constexpr void CheckClasses() {
        static_assert(std::is_base_of<ExtensionBase, Self>::value,
                      "debugger items read and edit the extension's own class");
        if constexpr (!std::is_same<Edit, std::nullptr_t>::value)
            static_assert(std::is_same<Self, typename DebugItems::SelfOf<Edit>::Self>::value,
                          "an item's reader and editor belong to the same class");
    }
    template <typename Edit, typename Self, typename Value>
    static bool Apply(Edit& edit, Self& self, Value&& value) {
        if constexpr (std::is_void<std::invoke_result_t<Edit&, Self&, Value>>::value) {
            std::invoke(edit, self, std::forward<Value>(value));
            return true;
        } else {
            return static_cast<bool>(std::invoke(edit, self, std::forward<Value>(value)));
        }
    }

    // Appends item with the next ID and puts that ID in the tree before the end marker.
    uint16_t Add(DebugItem item);
    bool Known(int32_t id) const;
    void Read(DebugItem& item);

    ExtensionBase* owner_;
    std::vector<DebugItem> items_;
    std::vector<uint16_t> tree_;
};

} // namespace Tarn
