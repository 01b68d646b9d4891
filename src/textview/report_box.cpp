#include "textview/report_box.h"

#include "textview/report_box_accessible.h"
#include "textview/shown_text.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace orvellan::textview {

namespace {

constexpr int kMargin = 4;  // blank pixels left of the text

// The selection offered to the X11 PRIMARY selection: its text is made only
// when another program pastes it, so selecting a whole large report costs
// nothing until then.
class SelectionData : public QMimeData {
 public:
  SelectionData(const ReportBox* box, TextPlace first, TextPlace last) : box_(box), first_(first), last_(last) {}
  QStringList formats() const override { return {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    if (box_ == nullptr || !hasFormat(mimeType)) return {};
    const QString text = box_->TextBetween(first_, last_);
    if (type.id() == QMetaType::QByteArray) return text.toUtf8();
    return text;
  }

 private:
  QPointer<const ReportBox> box_;
  TextPlace first_;
  TextPlace last_;
};

}  // namespace

QFont ReportFont() {
  QFont font(QStringLiteral("Courier New"), 9);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  if (QFontInfo(font).fixedPitch()) return font;
  QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fallback.setPointSize(9);
  return fallback;
}

ReportBox::ReportBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setFont(ReportFont());
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  InstallReportBoxAccessibility();
  UpdateMetrics();
}

void ReportBox::setPlainText(const QString& text) {
  const QString old = QAccessible::isActive() ? toPlainText() : QString();
  source_.reset();
  text_ = text;
  size_ = text_.size();
  lineStarts_.assign(1, 0);
  longestLine_ = 0;
  const QStringView view(text_);
  qsizetype start = 0;
  for (qsizetype end = view.indexOf(QLatin1Char('\n')); end >= 0; end = view.indexOf(QLatin1Char('\n'), start)) {
    longestLine_ = std::max(longestLine_, end - start);
    start = end + 1;
    lineStarts_.push_back(start);
  }
  longestLine_ = std::max(longestLine_, text_.size() - start);
  TextChanged(old);
}

void ReportBox::SetLines(std::shared_ptr<const LineSource> lines) {
  const QString old = QAccessible::isActive() ? toPlainText() : QString();
  text_ = QString();
  source_ = std::move(lines);
  lineStarts_.clear();
  longestLine_ = 0;
  qsizetype start = 0;
  source_->VisitLengths([this, &start](qsizetype length) {
    lineStarts_.push_back(start);
    longestLine_ = std::max(longestLine_, length);
    start += length + 1;
  });
  if (lineStarts_.empty()) lineStarts_.push_back(0);  // no lines show as one empty line
  size_ = std::max<qsizetype>(start - 1, 0);
  TextChanged(old);
}

void ReportBox::OfferSelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection()) return;
  const auto [first, last] = std::minmax(anchor_, cursor_);
  offered_ = new SelectionData(this, first, last);
  clipboard->setMimeData(offered_, QClipboard::Selection);  // the clipboard owns it
}

void ReportBox::TextChanged(const QString& old) {
  // The places offered stand for text that is gone.
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (offered_ != nullptr && clipboard->supportsSelection() && clipboard->mimeData(QClipboard::Selection) == offered_) {
    clipboard->clear(QClipboard::Selection);
  }
  anchor_ = cursor_ = TextPlace{};
  goalColumn_ = 0;
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
  if (!QAccessible::isActive()) return;
  // Qt's event carries the old and the new whole text: made for it alone.
  const QString now = toPlainText();
  if (old != now) {
    QAccessibleTextUpdateEvent event(this, 0, old, now);
    QAccessible::updateAccessibility(&event);
  }
}

QString ReportBox::toPlainText() const { return FromSource() ? source_->Text() : text_; }

QString ReportBox::Line(qsizetype index) const {
  if (FromSource()) return source_->Line(index);
  return QString::fromRawData(text_.constData() + lineStarts_[static_cast<std::size_t>(index)], LineLength(index));
}

qsizetype ReportBox::LineLength(qsizetype index) const {
  const qsizetype end = index + 1 < LineCount() ? lineStarts_[static_cast<std::size_t>(index + 1)] - 1 : size_;
  return end - lineStarts_[static_cast<std::size_t>(index)];
}

qsizetype ReportBox::OffsetOf(const TextPlace& place) const {
  const TextPlace clamped = Clamped(place);
  return lineStarts_[static_cast<std::size_t>(clamped.line)] + clamped.column;
}

TextPlace ReportBox::PlaceOf(qsizetype offset) const {
  offset = std::clamp<qsizetype>(offset, 0, size_);
  const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  const auto index = static_cast<qsizetype>(next - lineStarts_.begin()) - 1;
  return {index, offset - lineStarts_[static_cast<std::size_t>(index)]};
}

TextPlace ReportBox::Clamped(TextPlace place) const {
  place.line = std::clamp<qsizetype>(place.line, 0, LineCount() - 1);
  place.column = std::clamp<qsizetype>(place.column, 0, LineLength(place.line));
  return place;
}

QString ReportBox::selectedText() const {
  const auto [first, last] = std::minmax(anchor_, cursor_);
  return TextBetween(first, last);
}

QString ReportBox::TextBetween(TextPlace first, TextPlace last) const {
  first = Clamped(first);
  last = Clamped(last);
  if (!FromSource()) {
    return text_.mid(OffsetOf(first), OffsetOf(last) - OffsetOf(first));
  }
  // Line by line: a selection of a few lines makes only those.
  QString text;
  text.reserve(OffsetOf(last) - OffsetOf(first));
  for (qsizetype i = first.line; i <= last.line; ++i) {
    const QString whole = Line(i);
    const qsizetype from = i == first.line ? first.column : 0;
    const qsizetype to = i == last.line ? last.column : whole.size();
    text += QStringView(whole).sliced(from, to - from);
    if (i < last.line) text += QLatin1Char('\n');
  }
  return text;
}

void ReportBox::selectAll() {
  // Like a standard text box, selecting all leaves the view where it is.
  Select(TextPlace{}, TextPlace{LineCount() - 1, LineLength(LineCount() - 1)}, false);
}

void ReportBox::SetSelection(TextPlace anchor, TextPlace cursor) { Select(anchor, cursor, true); }

void ReportBox::Select(TextPlace anchor, TextPlace cursor, bool scroll) {
  anchor = Clamped(anchor);
  cursor = Clamped(cursor);
  const bool caretMoved = cursor != cursor_;
  // An empty selection moving with the caret is no change of selection.
  const bool selectionChanged = (anchor_ != cursor_ || anchor != cursor) &&
                                std::minmax(anchor_, cursor_) != std::minmax(anchor, cursor);
  anchor_ = anchor;
  cursor_ = cursor;
  goalColumn_ = cursor_.column;
  if (scroll) ScrollIntoView(cursor_);
  RestartBlinking();
  viewport()->update();
  if (selectionChanged && anchor_ != cursor_) OfferSelection();
  if (!QAccessible::isActive()) return;
  if (selectionChanged) {
    const qsizetype anchorOffset = OffsetOf(anchor_);
    const qsizetype caretOffset = OffsetOf(cursor_);
    QAccessibleTextSelectionEvent event(this, static_cast<int>(std::min(anchorOffset, caretOffset)),
                                        static_cast<int>(std::max(anchorOffset, caretOffset)));
    event.setCursorPosition(static_cast<int>(OffsetOf(cursor_)));
    QAccessible::updateAccessibility(&event);
  } else if (caretMoved) {
    QAccessibleTextCursorEvent event(this, static_cast<int>(OffsetOf(cursor_)));
    QAccessible::updateAccessibility(&event);
  }
}

void ReportBox::MoveCaret(TextPlace to, bool extend, bool keepGoalColumn) {
  const qsizetype goal = goalColumn_;
  SetSelection(extend ? anchor_ : to, to);
  if (keepGoalColumn) goalColumn_ = goal;
}

QRect ReportBox::CellRect(const TextPlace& place) const {
  const int top = static_cast<int>(place.line - verticalScrollBar()->value()) * lineHeight_;
  const int left = Left(place.column);
  return {QPoint(left, top), QPoint(std::max(left, Left(place.column + 1) - 1), top + lineHeight_ - 1)};
}

void ReportBox::ScrollIntoView(const TextPlace& place) {
  QScrollBar* vertical = verticalScrollBar();
  if (place.line < vertical->value()) vertical->setValue(static_cast<int>(place.line));
  if (place.line >= vertical->value() + vertical->pageStep()) {
    vertical->setValue(static_cast<int>(place.line - vertical->pageStep() + 1));
  }
  // Out of sight sideways, the place comes to the middle, so that what
  // stands around it shows too; the scroll bar keeps the view in the text.
  QScrollBar* horizontal = horizontalScrollBar();
  if (place.column < horizontal->value() || place.column >= horizontal->value() + horizontal->pageStep()) {
    horizontal->setValue(static_cast<int>(place.column - horizontal->pageStep() / 2));
  }
}

void ReportBox::copy() const {
  const QString selected = selectedText();
  if (!selected.isEmpty()) QApplication::clipboard()->setText(selected);
}

QStringList ReportBox::LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

void ReportBox::UpdateMetrics() {
  const QFontMetricsF metrics(font());
  // Measured over a long run: hinting may round each advance.
  charWidth_ = std::max<qreal>(1, metrics.horizontalAdvance(QString(1000, QLatin1Char('M'))) / 1000);
  lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
  ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
  UpdateScrollBars();
}

void ReportBox::UpdateScrollBars() {
  const int rows = std::max(1, viewport()->height() / lineHeight_);
  const int columns = std::max(1, static_cast<int>((viewport()->width() - kMargin) / charWidth_));
  verticalScrollBar()->setRange(0, static_cast<int>(std::max<qsizetype>(0, LineCount() - rows)));
  verticalScrollBar()->setPageStep(rows);
  horizontalScrollBar()->setRange(0, static_cast<int>(std::max<qsizetype>(0, longestLine_ + 1 - columns)));
  horizontalScrollBar()->setPageStep(columns);
}

int ReportBox::Left(qsizetype column) const {
  const qsizetype inSight = std::clamp<qsizetype>(column - horizontalScrollBar()->value(), -1, 100000);
  return kMargin + static_cast<int>(std::lround(static_cast<qreal>(inSight) * charWidth_));
}

TextPlace ReportBox::PlaceAt(const QPoint& point) const {
  TextPlace place;
  place.line = std::clamp<qsizetype>(verticalScrollBar()->value() + point.y() / lineHeight_, 0, LineCount() - 1);
  const qsizetype column = horizontalScrollBar()->value() + std::lround((point.x() - kMargin) / charWidth_);
  place.column = std::clamp<qsizetype>(column, 0, LineLength(place.line));
  return place;
}

void ReportBox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QPalette& colours = palette();
  const qsizetype first = verticalScrollBar()->value();
  const qsizetype firstColumn = horizontalScrollBar()->value();
  const qsizetype rows = viewport()->height() / lineHeight_ + 1;
  const qsizetype columns = static_cast<qsizetype>(viewport()->width() / charWidth_) + 2;
  const auto [selectionStart, selectionEnd] = std::minmax(anchor_, cursor_);

  for (qsizetype i = first; i < std::min(first + rows, LineCount()); ++i) {
    const int top = static_cast<int>(i - first) * lineHeight_;
    const QString text = Line(i);
    // The selected columns of this line; past its end when the selection
    // goes on to the next line.
    if (selectionStart < selectionEnd && selectionStart.line <= i && i <= selectionEnd.line) {
      const qsizetype from = i == selectionStart.line ? selectionStart.column : 0;
      const qsizetype to = i == selectionEnd.line ? std::min(selectionEnd.column, text.size()) : text.size() + 1;
      painter.fillRect(QRect(QPoint(Left(from), top), QPoint(Left(to) - 1, top + lineHeight_ - 1)),
                       colours.brush(QPalette::Highlight));
    }
    if (firstColumn >= text.size()) continue;
    const QString shown = WithVisibleControls(text.mid(firstColumn, columns));  // one cell each
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(kMargin, top + ascent_, shown);
    if (selectionStart < selectionEnd && selectionStart.line <= i && i <= selectionEnd.line) {
      const qsizetype from = i == selectionStart.line ? selectionStart.column : 0;
      const qsizetype to = i == selectionEnd.line ? selectionEnd.column : text.size();
      painter.save();
      painter.setClipRect(QRect(QPoint(Left(from), top), QPoint(Left(to) - 1, top + lineHeight_ - 1)));
      painter.setPen(colours.color(QPalette::HighlightedText));
      painter.drawText(kMargin, top + ascent_, shown);
      painter.restore();
    }
  }
  if (caretShown_ && hasFocus()) {
    const QRect cell = CellRect(cursor_);
    painter.fillRect(QRect(cell.left(), cell.top(), 1, cell.height()), colours.color(QPalette::Text));
  }
  if (hasFocus()) {
    // The focus is seen also while the caret blinks off, or is scrolled away.
    painter.setPen(QPen(colours.color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
  }
}

void ReportBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void ReportBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  MoveCaret(PlaceAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void ReportBox::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  // Dragging past an edge scrolls that way.
  if (point.y() < 0) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (point.y() > viewport()->height()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (point.x() < 0) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (point.x() > viewport()->width()) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  MoveCaret(PlaceAt(point), true);
}

void ReportBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double-click selects the word (the run of non-blank characters) under it.
  const TextPlace place = PlaceAt(event->position().toPoint());
  const QString text = Line(place.line);
  qsizetype from = place.column;
  qsizetype to = place.column;
  while (from > 0 && text[from - 1] != QLatin1Char(' ')) --from;
  while (to < text.size() && text[to] != QLatin1Char(' ')) ++to;
  Select({place.line, from}, {place.line, to}, false);
}

void ReportBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlinking();
  viewport()->update();  // the focus frame
}

void ReportBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  RestartBlinking();
  viewport()->update();
}

// The caret shows at once after a move or a focus change, then blinks at
// the desktop's rate while the box has focus; without focus it is hidden.
void ReportBox::RestartBlinking() {
  const int flashTime = QApplication::cursorFlashTime();
  caretShown_ = hasFocus();
  if (caretShown_ && flashTime > 0) {
    blinkTimer_.start(flashTime / 2, this);
  } else {
    blinkTimer_.stop();
  }
  UpdateCaret();
}

void ReportBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blinkTimer_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caretShown_ = !caretShown_;
  UpdateCaret();
}

void ReportBox::UpdateCaret() { viewport()->update(CellRect(cursor_).adjusted(-1, 0, 1, 0)); }

void ReportBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copyAction = menu.addAction(tr("Copy"), this, &ReportBox::copy);
  copyAction->setEnabled(anchor_ != cursor_);
  menu.addAction(tr("Select All"), this, &ReportBox::selectAll);
  menu.exec(event->globalPos());
}

void ReportBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateMetrics();
}

// Drags and drops are taken only when they carry local files.
void ReportBox::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void ReportBox::dragMoveEvent(QDragMoveEvent* event) {
  if (LocalFiles(event->mimeData()).isEmpty()) {
    event->ignore();
  } else {
    event->acceptProposedAction();
  }
}

void ReportBox::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  if (paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit filesDropped(paths);
}

}  // namespace orvellan::textview
