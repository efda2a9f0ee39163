// Counter's HTML5 half: the same number, label and entries as its C++ class.
// The framework makes one Counter per object; its constructor links each entry of
// Counter.json to a method and reads the saved properties by title.

class Counter {
    /** @param {KestruneObject} object */
    constructor(object) {
        object.linkAction(0, this.addToValue);
        object.linkAction(1, this.setValue);
        object.linkAction(2, this.setLabel);
        object.linkCondition(0, this.valueGreaterThan);
        object.linkExpression(0, this.value);
        object.linkExpression(1, this.scaledValue);
        object.linkExpression(2, this.labelledValue);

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
