#!/usr/bin/env python3
"""Writes one random input file over the whole input grammar to standard
output, the same bytes for the same seed on every machine:

    python3 tests/random_input.py SEED

Records of two number fields, most of them in the shapes time histories are
written in ("%.6f", "%.16e", integers), the rest any text a number field
takes: signs, points before, among or after the digits, exponents with and
without sign or digits, leading zeros, digits past the 19 that the fast
paths hold and past the field's limit of 349 characters, values that
overflow to infinity (in some files only: an infinite or NaN mean), fall to
zero or into the subnormal range, texts halfway between two doubles.
Between the fields: runs of the six white space bytes, CR LF line ends,
blank lines, or nothing before a sign or a point. Now and then a last
record without its amplitude, or text that no field takes (a word, a comma,
a lone sign or point, Ctrl-Z, NUL) with records after it that are never
read.
"""
import random
import sys

SPACE = [" ", " ", " ", "\t", "  ", "\n", "\n", "\r\n", "\n\n", "\r\n\r\n", "\x0b", "\x0c", "\r", " \t \n"]
ENDINGS = ["word", ",", "-", "+", ".", "-x", ".x", "inf", "nan", "0x10", "\x1a", "\x00", "+ ", "- ", "1,5"]


def digits(rng, n, lead_zero=True):
    first = "0123456789" if lead_zero else "123456789"
    return "".join(rng.choice(first if i == 0 else "0123456789") for i in range(n)) if n > 0 else ""


def sign(rng):
    return rng.choice(["", "", "", "-", "-", "+"])


def exponent(rng, low, high):
    e = rng.randint(low, high)
    mark = rng.choice("eeeE")
    esign = "-" if e < 0 else rng.choice(["", "+", "+"])
    width = rng.choice([0, 0, 2, 3, 3, 5])
    return mark + esign + str(abs(e)).zfill(width)


def number(rng, finite):
    """A number field's text; with `finite`, none whose value overflows or
    comes near enough to the largest double that a few of them add up past it."""
    kind = rng.randrange(100)
    if kind < 30:  # "%.6f" and the like: a few integer digits, a short fraction
        return sign(rng) + digits(rng, rng.randint(1, 7), False) + "." + digits(rng, rng.randint(1, 7))
    if kind < 45:  # "%.16e"
        return sign(rng) + digits(rng, 1, False) + "." + digits(rng, 16) + exponent(rng, -320, 300 if finite else 308)
    if kind < 52:  # integers, with leading zeros now and then
        return sign(rng) + rng.choice(["", "", "0", "00"]) + digits(rng, rng.randint(1, 19), False)
    if kind < 58:  # a point first or last, or alone with digits on one side
        body = rng.choice(["." + digits(rng, rng.randint(1, 12)), digits(rng, rng.randint(1, 9), False) + "."])
        return sign(rng) + body
    if kind < 66:  # exponents of every form, digits or none
        mantissa = digits(rng, rng.randint(1, 4), False) + rng.choice(["", ".", "." + digits(rng, 3)])
        return sign(rng) + mantissa + rng.choice(["e", "E", "e+", "e-", exponent(rng, -30, 30)])
    if kind < 72:  # beyond the range: infinity, zero, the subnormals
        mantissa = digits(rng, 1, False) + "." + digits(rng, rng.randint(0, 20))
        low, high = (-340, -300) if finite or rng.random() < 0.6 else (300, 400)
        return sign(rng) + mantissa + exponent(rng, low, high)
    if kind < 76:  # huge exponents, with no wrap-around
        huge = digits(rng, rng.randint(6, 25), False)
        head = sign(rng) + digits(rng, rng.randint(1, 3), False)
        return head + "e" + ("-" if finite else rng.choice(["", "-"])) + huge
    if kind < 82:  # more digits than the fast paths hold
        return sign(rng) + digits(rng, rng.randint(1, 30), False) + "." + digits(rng, rng.randint(20, 60))
    if kind < 85:  # longer than the field's limit: the rest is the next field
        return sign(rng) + rng.choice(["0.", "."] if finite else ["0.", "", "."]) + digits(rng, rng.randint(340, 420))
    if kind < 91:  # halfway between two doubles, and next to it
        m = rng.randint(1 << 52, (1 << 53) - 1)
        shift = rng.randint(1, 12)
        value = (2 * m + 1) << (shift - 1)  # halfway between m 2^shift and (m + 1) 2^shift
        return sign(rng) + str(value + rng.choice([0, 0, 0, -1, 1]))
    if kind < 95:  # the largest doubles and the least normal ones
        # (Amplitudes that may add up past the largest double only where they
        # may overflow anyway.)
        largest = [] if finite else ["1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308"]
        return sign(rng) + rng.choice(largest + ["2.2250738585072014e-308",
                                      "2.2250738585072011e-308", "4.9406564584124654e-324",
                                      "2.4703282292062328e-324", "2.4703282292062327e-324"])
    return sign(rng) + rng.choice(["0", "0.0", "0e5", "000.000", "0.0e-999"])


def space(rng, following):
    # Nothing between two fields where the next one begins with a sign or a
    # point, so that it still stands apart ("1.5-2", "1.2.3").
    if following[0] in "+-." and rng.random() < 0.05:
        return ""
    return rng.choice(SPACE)


def main():
    rng = random.Random(int(sys.argv[1]))
    records = rng.choice([0, 1, 2, 3, rng.randint(4, 50), rng.randint(50, 3000), rng.randint(50, 3000)])
    # Most files keep their numbers finite, so that the mean and the
    # differences from it are finite too (times as well as amplitudes: a
    # field cut at its limit leaves the rest of its digits to the next, and
    # a time then stands in an amplitude's place); the others may overflow
    # into an infinite or NaN mean.
    finite = rng.random() < 0.7
    out = [rng.choice(["", "", " ", "\n", "\r\n \t"])]
    for i in range(records):
        time = str(i) if rng.random() < 0.5 else number(rng, finite)
        amplitude = number(rng, finite)
        out += [time, space(rng, amplitude), amplitude, rng.choice(["\n", "\n", "\r\n", " ", "\n\n", "\t\n"])]
    ending = rng.randrange(10)
    if ending == 0:  # the last record without its amplitude
        out += [number(rng, finite), rng.choice(["", "\n"])]
    elif ending == 1:  # text no field takes, and records after it that are never read
        out += [rng.choice(ENDINGS), rng.choice(["", " ", "\n"]), "1 2\n3 4\n"]
    elif ending == 2:  # a time and then text no field takes
        out += [number(rng, False), " ", rng.choice(ENDINGS), "\n5 6\n"]
    sys.stdout.buffer.write("".join(out).encode("latin-1"))


main()
