#include "forms/note_label.h"

#include <QLabel>

namespace orvellan::forms {

QLabel* NewNote(QLatin1StringView name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace orvellan::forms
