#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "export/data_table.h"
#include "quantify/composition.h"

// The composition as tables and sentences: what the viewer's Composition
// tab shows and what vlxreport's text is made of. UTF-8; numbers in the
// decimal separator given.
namespace orvellan {

// A value with its band: "33.80 (29.77–33.81)"; the value alone without
// one. The band's ends take the value's decimals.
std::string ValueWithBand(double value, const std::optional<Band>& band, const NumberStyle& style,
                          DecimalSeparator separator);

// The same as a table cell: the text, the value, and for a copy the value
// and the band's ends, each a column.
TableCell ValueWithBandCell(double value, const std::optional<Band>& band, const NumberStyle& style,
                            DecimalSeparator separator);

// "SiO1.96": each symbol followed by its amount with two decimals, none for
// an amount of 1.
std::string FormulaText(const std::vector<FormulaPart>& formula, DecimalSeparator separator);

// The formula with every amount at its band's lowest or highest,
// "SiO1.90"; empty where no part has a band.
std::string FormulaEndText(const std::vector<FormulaPart>& formula, bool highest, DecimalSeparator separator);

// The formula with the bands of its amounts: "SiO1.96N0.10 (O 1.90–2.02,
// N 0.08–0.12)"; the formula alone where no part has one.
std::string FormulaWithBands(const std::vector<FormulaPart>& formula, DecimalSeparator separator);

// The same as a table cell: for a copy the formula and its two ends.
TableCell FormulaCell(const std::vector<FormulaPart>& formula, DecimalSeparator separator);

// An experiment's totals by element in the order of the table's columns:
// each symbol where its first row stands in the file, whichever rows have an
// at.% in this experiment, so that every experiment lists them alike. None
// for a symbol without an at.% here.
std::vector<const ElementShare*> ElementTotals(const ReadResult& result, const ExperimentComposition& shares);

// One row per stored experiment: the experiment number and the declared
// labels (LeadingColumns), the at.% of every element row ("Si 2p (SiO2)
// (at.%)") and of every element symbol summed over its rows ("Si total
// (at.%)"), each with its band; then a column per ratio that can be given
// (headed as asked, "O/Si"), "Formula (per Si)" with its bands when a base
// is asked for, and "Not calculable" with an experiment's reasons. A row
// left out says why in its cell. Empty when the file is not calculable.
TextTable CompositionTable(const ReadResult& result, const Composition& composition, DecimalSeparator separator);

// One row per element row: "1 Si 2p (SiO2)", E (eV), σ, λ, T, L, S (λ, T and
// S relative to the reference row) and, where the row has none, why; "—"
// for a factor not applied or not given. Empty when the file is not
// calculable.
TextTable FactorTable(const ReadResult& result, const Composition& composition, DecimalSeparator separator);

// Which row λ, T and S are relative to and how it was chosen ("λ, T and S
// relative to row 1 (C 1s (adventit.)), the first C 1s row"), or why there
// is none. Empty when the file is not calculable.
std::string ReferenceSentence(const ReadResult& result, const Composition& composition);

// The factor table's caption: "Sensitivity factors S = σ·λ·T·L: " and the
// reference sentence. Empty when the file is not calculable.
std::string FactorTableCaption(const ReadResult& result, const Composition& composition);

}  // namespace orvellan
