// Whether a double is the one nearest a power of ten, decided in exact integer arithmetic
// (no C library conversion, whose rounding differs between run-time libraries), so the
// same check holds a reader to the same answers on every build.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace NearestDouble {

// An unsigned integer of any size, 32 bits to a limb, the lowest limb first.
struct Big {
    std::vector<uint32_t> limbs;

    explicit Big(uint64_t value) { limbs = {uint32_t(value), uint32_t(value >> 32)}; }
    void Multiply(uint32_t factor) {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs) {
            carry += uint64_t(limb) * factor;
            limb = uint32_t(carry);
            carry >>= 32;
        }
        if (carry) limbs.push_back(uint32_t(carry));
    }
    void MultiplyByPowerOfTen(int exponent) {
        for (int i = 0; i < exponent; ++i)
            Multiply(10);
    }
    void ShiftLeft(int bits) {
        limbs.insert(limbs.begin(), size_t(bits / 32), 0u);
        for (int i = 0; i < bits % 32; ++i)
            Multiply(2);
    }
    size_t Significant() const {
        size_t n = limbs.size();
        while (n && limbs[n - 1] == 0)
            --n;
        return n;
    }
};

// -1, 0 or 1 as a is below, equal to or above b.
inline int Compare(const Big& a, const Big& b) {
    const size_t n = a.Significant(), m = b.Significant();
    if (n != m) return n < m ? -1 : 1;
    for (size_t i = n; i-- > 0;)
        if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
    return 0;
}

// The sign of 10^exponent - c * 2^shift.
inline int CompareTo(int exponent, uint64_t c, int shift) {
    Big power(1), other(c);
    if (exponent >= 0)
        power.MultiplyByPowerOfTen(exponent);
    else
        other.MultiplyByPowerOfTen(-exponent);
    if (shift >= 0)
        other.ShiftLeft(shift);
    else
        power.ShiftLeft(-shift);
    return Compare(power, other);
}

// Whether d is the double nearest 10^exponent, a tie going to the even significand:
// infinity past the largest double, zero below half the smallest.
inline bool IsNearestPowerOfTen(double d, int exponent) {
    if (std::isinf(d)) return d > 0 && CompareTo(exponent, (uint64_t(1) << 54) - 1, 970) >= 0;
    if (d == 0) return !std::signbit(d) && CompareTo(exponent, 1, -1075) <= 0;
    if (!(d > 0)) return false;
    // d = m * 2^k with m a whole number of at most 53 bits.
    int binary = 0;
    std::frexp(d, &binary);
    int k = binary - 53;
    if (k < -1074) k = -1074;
    const uint64_t m = uint64_t(std::ldexp(d, -k));
    const bool even = m % 2 == 0;
    // Halfway to the neighbours; below a power of two the neighbour is half as far.
    const int above = CompareTo(exponent, 2 * m + 1, k - 1);
    const bool powerOfTwo = m == (uint64_t(1) << 52) && k > -1074;
    const int below =
        powerOfTwo ? CompareTo(exponent, 4 * m - 1, k - 2) : CompareTo(exponent, 2 * m - 1, k - 1);
    return (above < 0 || (above == 0 && even)) && (below > 0 || (below == 0 && even));
}

} // namespace NearestDouble
