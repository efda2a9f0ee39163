// The value classes through their operation tables, as the host calls them.
#include "framework/properties/prop_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using Kestrune::Prop_SInt;
using Kestrune::Prop_WStr;

// Hands the object back through the Release slot of its own table, even when an ASSERT leaves the
// test early. A pointer owned by a Value must not also be destroyed by hand, or it would be
// released twice.
struct Release {
    void operator()(Host::PropValue* p) const {
        if (p) p->table->Release(p);
    }
};
using Value = std::unique_ptr<Host::PropValue, Release>;

TEST(PropValues, TagsInSlotOrder) {
    const struct {
        Host::PropValue* value;
        uint32_t tag;
    } cases[] = {
        {Kestrune::NewPropSInt(1), Host::kTagInt},
        {Kestrune::NewPropUInt(1), Host::kTagDword},
        {Kestrune::NewPropFloat(1), Host::kTagFloat},
        {Kestrune::NewPropSize(1, 2), Host::kTagSize},
        {Kestrune::NewPropWStr(u"x", 1), Host::kTagWide},
    };
    for (const auto& c : cases) {
        Value value(c.value);
        EXPECT_EQ(value->table->ClassTag(value.get()), c.tag);
        Value copy(value->table->Duplicate(value.get()));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->table, value->table);
        EXPECT_TRUE(value->table->SameValue(value.get(), copy.get()));
        EXPECT_TRUE(value->table->CopyInto(value.get(), copy.get()));
    }
    // The first slot destroys, and frees only when asked to.
    Host::PropValue* doomed = Kestrune::NewPropWStr(u"abc", 3);
    doomed->table->Destroy(doomed, 1);
}

TEST(PropValues, SameValueRules) {
    // Both objects hold the same NaN, so a comparison of raw bytes would call them equal; the
    // comparison has to be made on floats.
    Value a(Kestrune::NewPropFloat(std::numeric_limits<float>::quiet_NaN()));
    Value b(Kestrune::NewPropFloat(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(a->table->SameValue(a.get(), b.get())) << "a NaN equals nothing";
    Value w1(Kestrune::NewPropWStr(u"abc", 3));
    Value w2(Kestrune::NewPropWStr(u"abd", 3));
    EXPECT_FALSE(w1->table->SameValue(w1.get(), w2.get()));
    // The text is a separate heap block that std::free can take. It must be set to null straight
    // after, because w2 is still released at the end of the test and would otherwise free it
    // again.
    Prop_WStr* second = reinterpret_cast<Prop_WStr*>(w2.get());
    std::free(second->text);
    second->text = nullptr;
    EXPECT_TRUE(w1->table->SameValue(w1.get(), w2.get())) << "a missing text equals any";
    Value missing(w2->table->Duplicate(w2.get()));
    EXPECT_EQ(std::u16string(reinterpret_cast<Prop_WStr*>(missing.get())->text), u"")
        << "a missing text is duplicated as an empty one";
    // The two sizes differ only in the second number, so a comparison that stopped at the first
    // would fail here.
    Value s1(Kestrune::NewPropSize(1, 2)), s2(Kestrune::NewPropSize(1, 3));
    EXPECT_FALSE(s1->table->SameValue(s1.get(), s2.get()));
}

TEST(PropValues, TheSeventhSlotOfSIntStoresItsByteInsideTheObject) {
    Value value(Kestrune::NewPropSInt(-5));
    // SetExtraByte is not in the common table, so the cast is valid only because this value was
    // made by NewPropSInt.
    const auto* table = reinterpret_cast<const Kestrune::PropSIntTable*>(value->table);
    table->SetExtraByte(value.get(), 0xAB);
    const Prop_SInt* object = reinterpret_cast<const Prop_SInt*>(value.get());
    EXPECT_EQ(object->extra, 0xAB);
    EXPECT_EQ(object->value, -5);
}

TEST(PropValues, CopyIntoFillsOnlyTheSpaceTheDestinationSays) {
    Value source(Kestrune::NewPropWStr(u"hello", 5));
    // A destination the host made with room for 6 units after its fixed fields.
    struct Spaced {
        Prop_WStr head;
        char16_t space[6];
        char16_t guard[2];
    };
    Spaced* room = static_cast<Spaced*>(std::calloc(1, sizeof(Spaced)));
    room->head.table = source->table;
    room->head.field = 6;
    room->guard[0] = 0x1234;
    auto* destination = reinterpret_cast<Host::PropValue*>(&room->head);
    EXPECT_TRUE(source->table->CopyInto(source.get(), destination));
    EXPECT_EQ(room->head.text, room->space);
    EXPECT_EQ(std::u16string(room->space), u"hello");
    EXPECT_EQ(room->head.field, 6u) << "the field still says how much room there is";
    EXPECT_EQ(room->guard[0], 0x1234);

    // Too small a space, or none: nothing is written.
    Value longer(Kestrune::NewPropWStr(u"hello!", 6));
    room->head.field = 6;
    room->head.text = nullptr;
    EXPECT_FALSE(longer->table->CopyInto(longer.get(), destination));
    EXPECT_EQ(room->head.text, nullptr);
    EXPECT_EQ(room->guard[0], 0x1234);
    destination->table->Destroy(destination, 0); // leaves the host's memory alone
    std::free(room);
}

TEST(PropValues, CopyIntoLeavesTheHostsOwnTextToTheHost) {
    Value source(Kestrune::NewPropWStr(u"hi", 2));
    // A destination of the host's own class, its text in the host's memory (never the
    // module's heap), with room for 4 units after its fixed fields.
    static const Host::PropValueTable hostTable = {};
    // A static array, so passing it to free would be an error. The different table is what marks
    // the destination as not the module's own.
    static char16_t hostText[] = u"old";
    struct Spaced {
        Prop_WStr head;
        char16_t space[4];
    } room{};
    room.head.table = &hostTable;
    // "hi" and its terminator take 3 of the 4 units, so the copy succeeds and text is redirected
    // to the inline space.
    room.head.field = 4;
    room.head.text = hostText;
    auto* destination = reinterpret_cast<Host::PropValue*>(&room.head);
    EXPECT_TRUE(source->table->CopyInto(source.get(), destination));
    EXPECT_EQ(room.head.text, room.space);
    EXPECT_EQ(std::u16string(room.space), u"hi");
    EXPECT_EQ(std::u16string(hostText), u"old") << "the host's text is the host's";
}

// A destination the host laid out: the fixed fields, then room for `units` UTF-16 units
// and nothing more (so a write past it is a heap overflow under AddressSanitizer).
struct HostLaidOut {
    Prop_WStr* object;
    explicit HostLaidOut(const Host::PropValue* like, uint32_t units) {
        object = static_cast<Prop_WStr*>(std::calloc(1, sizeof(Prop_WStr) + units * 2));
        object->table = like->table;
        object->field = units;
    }
    ~HostLaidOut() { std::free(object); }
    Host::PropValue* Value() { return reinterpret_cast<Host::PropValue*>(object); }
};

bool Copy(const Value& source, Host::PropValue* destination) {
    return source->table->CopyInto(source.get(), destination) != 0;
}

TEST(PropValues, CopyIntoAHostObjectAgainUsesTheSameRoom) {
    Value hello(Kestrune::NewPropWStr(u"hello", 5));
    Value abc(Kestrune::NewPropWStr(u"abc", 3));
    Value toolong(Kestrune::NewPropWStr(u"hello!", 6));
    HostLaidOut room(hello.get(), 6);
    ASSERT_TRUE(Copy(hello, room.Value()));
    ASSERT_TRUE(Copy(abc, room.Value())) << "a second copy into the same object";
    EXPECT_EQ(std::u16string(room.object->text), u"abc");
    EXPECT_EQ(room.object->field, 6u);
    EXPECT_FALSE(Copy(toolong, room.Value()));
    EXPECT_EQ(std::u16string(room.object->text), u"abc");
}

TEST(PropValues, CopyIntoBetweenTheModulesOwnObjectsCopies) {
    const struct {
        const char16_t* from;
        const char16_t* into;
    } cases[] = {{u"hello", u""}, {u"", u"hello"}, {u"same", u"same"}, {u"a", u"bcd"}};
    for (const auto& c : cases) {
        const std::u16string from(c.from), into(c.into);
        Value source(Kestrune::NewPropWStr(from.data(), from.size()));
        Value destination(Kestrune::NewPropWStr(into.data(), into.size()));
        EXPECT_TRUE(Copy(source, destination.get()));
        EXPECT_EQ(std::u16string(reinterpret_cast<Prop_WStr*>(destination.get())->text), from);
        EXPECT_EQ(std::u16string(reinterpret_cast<Prop_WStr*>(source.get())->text), from);
    }
    Value only(Kestrune::NewPropWStr(u"x", 1));
    EXPECT_TRUE(Copy(only, only.get())) << "into itself";
    EXPECT_EQ(std::u16string(reinterpret_cast<Prop_WStr*>(only.get())->text), u"x");
}

TEST(PropValues, CopyIntoIgnoresTheSourcesField) {
    // The host set the field of an object of ours; a destination with room for "hi" only
    // must not come to claim that much room.
    Value source(Kestrune::NewPropWStr(u"hi", 2));
    reinterpret_cast<Prop_WStr*>(source.get())->field = 100;
    Value longer(Kestrune::NewPropWStr(u"a much longer text", 18));
    HostLaidOut room(source.get(), 3);
    ASSERT_TRUE(Copy(source, room.Value()));
    EXPECT_EQ(room.object->field, 3u);
    EXPECT_FALSE(Copy(longer, room.Value()));
    EXPECT_EQ(std::u16string(room.object->text), u"hi");
}

} // namespace
