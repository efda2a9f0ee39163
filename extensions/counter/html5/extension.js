// Counter's HTML5 half: the same number, label and entries as its C++ class.
// The framework makes one Counter per object; its constructor links each entry of
// Counter.json to a method by the entry's name (Action.AddToValue, as the C++ has it) and
// reads the saved properties by title.

class Counter {
    /** @param {KestruneObject} object */
    constructor(object) {
        object.linkAction(Action.AddToValue, this.addToValue);
        object.linkAction(Action.SetValue, this.setValue);
        object.linkAction(Action.SetLabel, this.setLabel);
        object.linkCondition(Condition.ValueGreaterThan, this.valueGreaterThan);
        object.linkExpression(Expression.Value, this.value);
        object.linkExpression(Expression.ScaledValue, this.scaledValue);
        object.linkExpression(Expression.LabelledValue, this.labelledValue);

        // What the user set in the editor; a property the object lacks reads as its default.
        const saved = object.properties;
        this.neverBelowZero = saved.checked("Never Below Zero");
        this.label = saved.text("Label");
        this.current = 0;
        this.store(saved.integer("Start Value"));
    }

    /**
     * Stores the value, or 0 for a negative one when "Never Below Zero" is checked; the
     * value is kept within 32 bits first.
     * @param {number} value
     */
    store(value) {
        const bounded = Math.min(2147483647, Math.max(-2147483648, value));
        this.current = this.neverBelowZero && bounded < 0 ? 0 : bounded;
    }

    /** @param {number} amount */
    addToValue(amount) {
        this.store(this.current + amount);
    }
    /** @param {number} value */
    setValue(value) {
        this.store(value);
    }
    /** @param {string} label */
    setLabel(label) {
        this.label = label;
    }

    /** @param {number} limit */
    valueGreaterThan(limit) {
        return this.current > limit;
    }

    value() {
        return this.current;
    }
    /** @param {number} factor */
    scaledValue(factor) {
        // As the C++ computes it: in 32-bit floats.
        return Math.fround(Math.fround(this.current) * factor);
    }
    labelledValue() {
        return `${this.label}: ${this.current}`;
    }
}
