#pragma once

#include <QString>
#include <memory>

#include "textview/line_source.h"
#include "model/diagnostics.h"

namespace orvellan::forms {

// The warning box's lines for a read's format errors, each made when it is
// shown: the heading, an empty line, " - " and the message of each entry,
// and the empty line after the last line end.
class ErrorLines : public textview::LineSource {
 public:
  // The diagnostics must outlive this; owner keeps them alive.
  ErrorLines(const Diagnostics& diagnostics, std::shared_ptr<const void> owner);

  qsizetype LineCount() const override;
  QString Line(qsizetype i) const override;
  void VisitLengths(const std::function<void(qsizetype)>& visit) const override;

 private:
  const Diagnostics& diagnostics_;
  std::shared_ptr<const void> owner_;
};

}  // namespace orvellan::forms
