// Links of Mismatch.json's entries, one case per MISMATCH_CASE: the first compiles, each of
// the others must stop the compile at the line marked "expect:" with the message after it.
#include "entries/Mismatch.h"
#include "framework/runtime/extension_base.h"

class Mismatch : public Tarn::ExtensionBase {
  public:
    explicit Mismatch(Host::RunData* rd) : ExtensionBase(rd) {}
    static const Tarn::LinkList Links;

    void SetValue(int32_t) {}
    bool ValueAbove(int32_t) { return false; }
    bool ValueAboveFloat(float) { return false; }
    int32_t Twice(int32_t value) { return 2 * value; }
    int32_t TwiceOfNothing() { return 0; }
    const char16_t* Label() { return u""; }
    int32_t LabelAsNumber() { return 0; }
};

// Each case and its expectation stay on one line.
// clang-format off
const Tarn::LinkList Mismatch::Links = {
#if MISMATCH_CASE == 0
    Link<Action::SetValueTo, &Mismatch::SetValue>(),
    Link<Condition::ValueAbove, &Mismatch::ValueAbove>(),
    Link<Expression::Twice, &Mismatch::Twice>(),
    Link<Expression::Label, &Mismatch::Label>(),
#elif MISMATCH_CASE == 1
    Link<Condition::ValueAbove, &Mismatch::ValueAboveFloat>(), // expect: condition ValueAbove \(ID 0, "%o : Value above %0"\) needs a member function bool ValueAbove\(int32_t\)
#elif MISMATCH_CASE == 2
    Link<Expression::Twice, &Mismatch::TwiceOfNothing>(), // expect: expression Twice \(ID 0, "Twice\("\) needs a member function int32_t Twice\(int32_t\)
#elif MISMATCH_CASE == 3
    Link<Expression::Label, &Mismatch::LabelAsNumber>(), // expect: expression Label \(ID 1, "Label\$\("\) needs a member function const char16_t\* Label\(\)
#elif MISMATCH_CASE == 4
    Link<Action(1), &Mismatch::SetValue>(), // expect: Mismatch.json has no such action: its actions are the 1 constants of Action
#endif
};
// clang-format on
