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
        // The wide text is excused because a text object made by the module has no room behind its
        // fixed fields, so CopyInto answers false for it. The four fixed-size classes must copy.
        EXPECT_TRUE(value->table->CopyInto(value.get(), copy.get()) || c.tag == Host::kTagWide);
    }
    // The first slot destroys, and frees only when asked to.
    Host::PropValue* doomed = Kestrune::NewPropWStr(u"abc", 3);
    // The 1 asks for the memory to be freed too, so this pointer stays raw: a Value around it
    // would release it a second time.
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
    // On the way in, the destination's field says how many char16_t units fit behind it,
    // terminator included: "hello" needs 5 + 1 = 6 and just fits. A seventh unit would land in
    // guard[0].
    room->head.field = 6;
    room->guard[0] = 0x1234;
    auto* destination = reinterpret_cast<Host::PropValue*>(&room->head);
    EXPECT_TRUE(source->table->CopyInto(source.get(), destination));
    EXPECT_EQ(room->head.text, room->space);
    EXPECT_EQ(std::u16string(room->space), u"hello");
    EXPECT_EQ(room->head.field, 0u) << "the source's field is copied";
    EXPECT_EQ(room->guard[0], 0x1234);

    // Too small a space, or none: nothing is written.
    Value longer(Kestrune::NewPropWStr(u"hello!", 6));
    // The copy above overwrote the field with the source's 0, so the room has to be stated again.
    // "hello!" needs 7 units against 6 and is refused.
    room->head.field = 6;
    room->head.text = nullptr;
    EXPECT_FALSE(longer->table->CopyInto(longer.get(), destination));
    EXPECT_EQ(room->head.text, nullptr);
    EXPECT_EQ(room->guard[0], 0x1234);
    Value plain(Kestrune::NewPropWStr(u"", 0));
    EXPECT_FALSE(source->table->CopyInto(source.get(), plain.get()))
        << "an object the module made has no space";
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

} // namespace
