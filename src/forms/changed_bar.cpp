#include "forms/changed_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "forms/part_names.h"

namespace orvellan::forms {

ChangedBar::ChangedBar(QWidget* parent) : QFrame(parent) {
  setObjectName(part_names::kChangedBar);
  setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));  // a note's yellow, as other programs' bars
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
  auto* note = new QLabel(QStringLiteral("The file has changed on disk."), this);
  auto* reread = new QPushButton(QStringLiteral("Re-read"), this);
  reread->setObjectName(part_names::kRereadChanged);
  connect(reread, &QPushButton::clicked, this, &ChangedBar::rereadAsked);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->addWidget(note, 1);
  layout->addWidget(reread);
}

}  // namespace orvellan::forms
