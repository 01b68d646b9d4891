#include "textview/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "textview/part_names.h"

namespace orvellan::textview {

namespace {

// A row of parts that goes on in a further row where the width runs out,
// so that no part is ever squeezed under its size and nothing overlaps or
// is cut, whatever the window's width or the scale. A row's spare width
// goes to its parts that grow horizontally.
class WrappingRow : public QLayout {
 public:
  explicit WrappingRow(QWidget* parent) : QLayout(parent) {}
  ~WrappingRow() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  void addItem(QLayoutItem* item) override { items_.append(item); }
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
  }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override {
    QSize size;
    for (const QLayoutItem* item : items_) {
      if (item->isEmpty()) continue;
      size.rwidth() += item->sizeHint().width() + spacing();
      size.setHeight(std::max(size.height(), item->sizeHint().height()));
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
  }
  // As narrow as the widest part: the others go into further rows.
  QSize minimumSize() const override {
    QSize size;
    for (const QLayoutItem* item : items_) {
      if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
  }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
  }

 private:
  // The rows' height; places the parts when asked to.
  int Arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int top = area.top();
    QList<QLayoutItem*> row;
    int rowWidth = 0;
    const auto finish = [&] {
      if (row.isEmpty()) return;
      int height = 0;
      int growing = 0;
      for (QLayoutItem* item : row) {
        height = std::max(height, item->sizeHint().height());
        if (item->expandingDirections() & Qt::Horizontal) ++growing;
      }
      if (place) {
        const int spare = std::max(0, area.width() - rowWidth);
        int x = area.left();
        for (QLayoutItem* item : row) {
          int width = item->sizeHint().width();
          if (growing > 0 && (item->expandingDirections() & Qt::Horizontal)) width += spare / growing;
          width = std::min(width, area.right() + 1 - x);
          item->setGeometry(QRect(x, top + (height - item->sizeHint().height()) / 2, width, item->sizeHint().height()));
          x += width + spacing();
        }
      }
      top += height + spacing();
      row.clear();
      rowWidth = 0;
    };
    for (QLayoutItem* item : items_) {
      if (item->isEmpty()) continue;
      const int width = item->sizeHint().width();
      if (!row.isEmpty() && rowWidth + spacing() + width > area.width()) finish();
      rowWidth += (row.isEmpty() ? 0 : spacing()) + width;
      row.append(item);
    }
    finish();
    const QMargins margins = contentsMargins();
    return top - area.top() - (top > area.top() ? spacing() : 0) + margins.top() + margins.bottom();
  }

  QList<QLayoutItem*> items_;
};

}  // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
  auto* label = new QLabel(tr("Find:"), this);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(part_names::kFindText);
  edit_->setClearButtonEnabled(true);
  edit_->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
  edit_->installEventFilter(this);
  label->setBuddy(edit_);

  previous_ = new QToolButton(this);
  previous_->setObjectName(part_names::kFindPrevious);
  previous_->setText(tr("Previous"));
  previous_->setToolTip(tr("Find the previous match (Shift+F3)"));
  previous_->setArrowType(Qt::UpArrow);
  previous_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  next_ = new QToolButton(this);
  next_->setObjectName(part_names::kFindNext);
  next_->setText(tr("Next"));
  next_->setToolTip(tr("Find the next match (F3)"));
  next_->setArrowType(Qt::DownArrow);
  next_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  matchCase_ = new QCheckBox(tr("Match case"), this);
  matchCase_->setObjectName(part_names::kMatchCase);

  message_ = new QLabel(this);
  message_->setObjectName(part_names::kFindMessage);
  message_->setTextFormat(Qt::PlainText);

  auto* close = new QToolButton(this);
  close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
  close->setAutoRaise(true);
  close->setToolTip(tr("Close (Esc)"));
  close->setAccessibleName(tr("Close find bar"));

  // The text to find stays with its label; the message comes last, and
  // goes to a row of its own when the width runs out.
  auto* what = new QWidget(this);
  auto* whatLayout = new QHBoxLayout(what);
  whatLayout->setContentsMargins(0, 0, 0, 0);
  whatLayout->addWidget(label);
  whatLayout->addWidget(edit_, 1);
  what->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* layout = new WrappingRow(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal));
  if (layout->spacing() < 0) layout->setSpacing(6);
  layout->addWidget(close);
  layout->addWidget(what);
  layout->addWidget(previous_);
  layout->addWidget(next_);
  layout->addWidget(matchCase_);
  layout->addWidget(message_);
  message_->hide();  // takes no room until there is something to say

  // Typing searches on from the current match, so it grows as the text does.
  connect(edit_, &QLineEdit::textEdited, this, [this] {
    if (edit_->text().isEmpty()) {
      message_->clear();
      message_->hide();
    } else {
      emit findRequested(FindStep::Refine);
    }
  });
  connect(next_, &QToolButton::clicked, this, [this] { emit findRequested(FindStep::Next); });
  connect(previous_, &QToolButton::clicked, this, [this] { emit findRequested(FindStep::Previous); });
  connect(matchCase_, &QCheckBox::toggled, this, [this] {
    if (!edit_->text().isEmpty()) emit findRequested(FindStep::Refine);
  });
  connect(close, &QToolButton::clicked, this, &FindBar::closeRequested);
}

QString FindBar::text() const { return edit_->text(); }

void FindBar::setText(const QString& text) { edit_->setText(text); }

Qt::CaseSensitivity FindBar::CaseSensitivity() const {
  return matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void FindBar::FocusText() {
  edit_->setFocus(Qt::ShortcutFocusReason);
  edit_->selectAll();
}

void FindBar::ShowResult(FindResult result, FindStep step) {
  ShowMessage(result, step);
  message_->setVisible(!message_->text().isEmpty());
}

void FindBar::ShowMessage(FindResult result, FindStep step) {
  switch (result) {
    case FindResult::Found: message_->clear(); break;
    case FindResult::NotFound: message_->setText(tr("not found")); break;
    case FindResult::Wrapped:
      message_->setText(step == FindStep::Previous ? tr("Reached the top, continued from the bottom")
                                                   : tr("Reached the end, continued from the top"));
      break;
  }
}

QString FindBar::Message() const { return message_->text(); }

// Enter finds the next match and Shift+Enter the previous one.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      emit findRequested(key->modifiers() & Qt::ShiftModifier ? FindStep::Previous : FindStep::Next);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvellan::textview
