#pragma once

#include <cstdint>
#include <string>

#include "common/numbers.h"

// Every number the program writes outside the report's own columns becomes
// text here, under a named style. Each style is total: any double (0, −0, a
// subnormal, 1e300, an infinity, NaN) gives valid text of the right
// magnitude, in an exponent form or a word where its digits would not do,
// and no buffer can be outrun.
namespace orvellan {

struct NumberStyle {
  enum class Form : std::uint8_t {
    Fixed,           // `digits` decimals; past 1e15 an exponent form with as many
    Scientific,      // one digit, `digits` decimals and an exponent: "3.00e+76"
    Significant,     // `digits` significant, at least `minDecimals` decimals; an exponent form where that needs more than 12
    Shortest,        // the shortest decimal that reads back to the double (after rounding to `roundTo` decimals)
    ShortestSingle,  // the shortest that reads back to the nearest single: a file's number as it wrote it
    General,         // `digits` significant, as %g writes them
    Json,            // the shortest, laid out as JSON documents write numbers: 4.0, 0.0001, 1e-05, 1e+16
  };
  // What stands for an infinity or NaN.
  enum class NonFinite : std::uint8_t {
    Symbols,  // "∞", "−∞", "NaN"
    Csv,      // "inf", "-inf", "nan", as analysis tools read them
    Null,     // "null"
  };
  Form form = Form::Shortest;
  int digits = 0;
  int minDecimals = 0;
  int roundTo = -1;              // Shortest and Json: rounded to so many decimals first; −1: not rounded
  bool pointZero = false;        // a whole number keeps ".0" (Shortest)
  bool userMark = false;         // the caller's decimal separator; else always "."
  bool trueMinus = false;        // U+2212 for the minus sign
  bool negativeZero = false;     // −0 keeps its sign; else it is written as 0 ("0.00", never "-0.00")
  // A nonzero value its decimals would make 0 is no 0: Fixed writes it in an
  // exponent form ("1.6000e-160"), Shortest and Json leave it unrounded.
  bool smallKept = false;
  NonFinite nonFinite = NonFinite::Symbols;
};

// The named styles: every edge picks one of these.
namespace number_style {

// At.% and their bands: "33.33".
inline constexpr NumberStyle kPercent{.form = NumberStyle::Form::Fixed, .digits = 2, .userMark = true};
// A ratio of at.%: three significant digits, never fewer than two decimals: "1.96", "0.286".
inline constexpr NumberStyle kRatio{
    .form = NumberStyle::Form::Significant, .digits = 3, .minDecimals = 2, .userMark = true};
// An amount in a formula: "SiO1.96".
inline constexpr NumberStyle kFormulaAmount{.form = NumberStyle::Form::Fixed, .digits = 2, .userMark = true};
// A relative sensitivity factor (λ, T, L, S): "0.8371"; one too small for
// four decimals is no 0: "1.6000e-160".
inline constexpr NumberStyle kFactor{
    .form = NumberStyle::Form::Fixed, .digits = 4, .userMark = true, .smallKept = true};
// A kinetic energy in eV, an angle in degrees, a thickness in nm: "1201.80".
inline constexpr NumberStyle kTwoDecimals{.form = NumberStyle::Form::Fixed, .digits = 2, .userMark = true};
// A ratio of intensities or a fit's slope: "0.6667".
inline constexpr NumberStyle kFourDecimals{.form = NumberStyle::Form::Fixed, .digits = 4, .userMark = true};
// A number of the file as it wrote it (a single): "284.8".
inline constexpr NumberStyle kFileValue{.form = NumberStyle::Form::ShortestSingle, .userMark = true};
// A number of the file in CSV: "284.8".
inline constexpr NumberStyle kCsvFileValue{.form = NumberStyle::Form::ShortestSingle,
                                           .nonFinite = NumberStyle::NonFinite::Csv};
// A number inside a sentence: the file's digits, a true minus, always ".": "−0.5".
inline constexpr NumberStyle kWords{.form = NumberStyle::Form::ShortestSingle, .trueMinus = true};
// A number the tool computed, inside a sentence: two decimals at most, a
// true minus, always ".": "3.6", "−0.5".
inline constexpr NumberStyle kComputedWords{.form = NumberStyle::Form::Shortest, .roundTo = 2, .trueMinus = true};
// A number the user typed, shown again in its field: it reads back the same.
inline constexpr NumberStyle kEditable{.form = NumberStyle::Form::Shortest, .userMark = true};
// A plotted value in a tip: six significant digits.
inline constexpr NumberStyle kPlotValue{.form = NumberStyle::Form::General, .digits = 6, .userMark = true};
// A computed number in CSV: four decimals at most, since the file's singles
// carry no more, and ".0" after a whole number: "54.0", "33.3333"; but
// never 0 for what is not: "4.9714e-85".
inline constexpr NumberStyle kCsv{.form = NumberStyle::Form::Shortest,
                                  .roundTo = 4,
                                  .pointZero = true,
                                  .smallKept = true,
                                  .nonFinite = NumberStyle::NonFinite::Csv};
// A number given by the user or kept exact, in CSV: the shortest that reads back: "54.7".
inline constexpr NumberStyle kCsvExact{.form = NumberStyle::Form::Shortest, .nonFinite = NumberStyle::NonFinite::Csv};
// A number in JSON, and a computed one rounded to four decimals.
inline constexpr NumberStyle kJson{
    .form = NumberStyle::Form::Json, .negativeZero = true, .nonFinite = NumberStyle::NonFinite::Null};
inline constexpr NumberStyle kJsonRounded{.form = NumberStyle::Form::Json,
                                          .roundTo = 4,
                                          .negativeZero = true,
                                          .smallKept = true,
                                          .nonFinite = NumberStyle::NonFinite::Null};

}  // namespace number_style

// The value in the style; `separator` is used only by a style with userMark.
std::string NumberText(double value, const NumberStyle& style, DecimalSeparator separator = '.');
void AppendNumberText(std::string& out, double value, const NumberStyle& style, DecimalSeparator separator = '.');

// A Significant style's decimals for this value, as a Fixed style: the ends
// of a value's band are written with the value's decimals.
NumberStyle FixedLike(const NumberStyle& style, double value);

// The value rounded to so many decimals, as a computed number is exported;
// values too large to hold decimals stay as they are.
double RoundedToDecimals(double value, int decimals);

}  // namespace orvellan
