#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/read_result.h"
#include "quantify/composition.h"
#include "quantify/refusal.h"

// A composition's and a thickness's words: reasons, factors, assumptions,
// unused options and outcomes, made from the engine's values. Every edge
// (the viewer, vlxreport's text, JSON and CSV) shows these. UTF-8.
namespace orvellan {

// The kind as scripts match it, e.g. "angle_needed"; never changes.
std::string_view RefusalKey(RefusalKind kind);

// The reason in words, without the remedy, which each edge words its own
// way. The result gives the rows' names.
std::string RefusalWords(const ReadResult& result, const Refusal& refusal);

// Several reasons in words, joined by "; ".
std::string RefusalsWords(const ReadResult& result, const std::vector<Refusal>& refusals);

// An element row as sentences name it: "row 2 (Si 2p (SiO2))"; "a row"
// for none.
std::string RowName(const ReadResult& result, std::optional<std::size_t> row);

// A method word of the file in quotation marks (UTF-8).
std::string QuotedWord(std::string_view bytes);

// Why a row is left out of the sum: "no intensity", "negative intensity",
// "not a number", "excluded"; empty for an included row.
std::string_view OutcomeReason(RowOutcome outcome);
// The same as the tables show it: "left out: no intensity".
std::string OutcomeWords(RowOutcome outcome);

// The factors applied, one line each ("T \u221D E^\u22121 (FAT, assumed)"),
// then the symbols left out as asked; empty when not calculable.
std::vector<std::string> FactorLines(const Composition& composition);

// What the bands run over, one line an assumption: "FAT exponent x from
// \u22121 to \u22120.5 (\u22121 assumed)".
std::vector<std::string> VariedLines(const Composition& composition);

// Why an option does nothing for this file: "ANGL NONE", "Wagner's factors
// assume T \u221D 1/E", "no element row is N".
std::string UnusedReason(const UnusedOption& unused);
// The option, as the edge names it, and why: "--angle not used: ANGL NONE".
std::string UnusedLine(const UnusedOption& unused, std::string_view optionName);

// Why a ratio cannot be given for any experiment; empty when it can.
std::string RatioProblemWords(const RatioDefinition& ratio);

// Why an experiment gives no value for a ratio that can be given, or no
// formula: "not given: a term has no at.% here, or the denominator is 0",
// "not given: no Si in the sum".
std::string RatioNotGivenWords();
std::string FormulaNotGivenWords(std::string_view base);

// How the reference row was chosen: "the first F 1s row", "chosen", ...
std::string_view ReferenceChoiceWords(ReferenceRow::Choice choice);

}  // namespace orvellan
