#pragma once

#include <QString>
#include <memory>

#include "common/numbers.h"
#include "quantify/thickness.h"
#include "quantify/composition.h"
#include "model/read_result.h"

namespace orvellan::forms {

// What the main window last read, for its companion windows: the main
// window makes one per read or change of settings or thickness inputs and
// publishes it, shared and never patched (MainWindow::readShown). The
// result, its composition and thickness are made once each: a hostile
// file's diagnostics are large.
struct ReadShown {
  QString path;                              // as the main window names it
  std::shared_ptr<const ReadResult> result;  // none before the first read
  DecimalSeparator separator = '.';
  CompositionOptions settings;                    // the user's quantification settings
  QString preset;                                  // the instrument preset that holds them; empty: unsaved settings
  std::shared_ptr<const Composition> composition;  // of the result under them; none before the first read
  ThicknessRequest thicknessInputs;                 // the user's inputs for an overlayer's thickness
  std::shared_ptr<const Thickness> thickness;      // of the result under them; none before the first read
};

// A read as the windows show it, its composition and thickness computed here.
ReadShown MakeReadShown(QString path, std::shared_ptr<const ReadResult> result, DecimalSeparator separator,
                        const CompositionOptions& settings, QString preset = {},
                        const ThicknessRequest& thicknessInputs = {});

// The read under other thickness inputs, its thickness computed here.
ReadShown WithThickness(ReadShown shown, const ThicknessRequest& inputs);

// The note a companion window shows instead of data, or an empty text when
// the read has data to show.
QString CompanionNote(const ReadShown& shown);

}  // namespace orvellan::forms
