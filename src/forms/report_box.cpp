#include "forms/report_box.h"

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
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace orvellan::forms {

namespace {

constexpr int kMargin = 4;  // blank pixels left of the text

// "Courier New" 9 point; where no such font or metric twin is installed,
// the system's fixed-pitch font, so the report's columns always line up.
QFont ReportFont() {
  QFont font(QStringLiteral("Courier New"), 9);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  if (QFontInfo(font).fixedPitch()) return font;
  QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fallback.setPointSize(9);
  return fallback;
}

// Every character takes one cell: characters without a glyph of their own
// (control bytes of a damaged file) are shown as a middle dot.
QString Printable(QStringView text) {
  QString shown = text.toString();
  for (QChar& c : shown) {
    if (!c.isPrint() && c != QLatin1Char(' ')) c = QChar(0x00B7);
  }
  return shown;
}

}  // namespace

ReportBox::ReportBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setFont(ReportFont());
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  UpdateMetrics();
}

void ReportBox::setPlainText(const QString& text) {
  text_ = text;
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
  anchor_ = cursor_ = TextPlace{};
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

QStringView ReportBox::line(qsizetype index) const {
  const qsizetype start = lineStarts_[static_cast<std::size_t>(index)];
  const qsizetype end = index + 1 < lineCount() ? lineStarts_[static_cast<std::size_t>(index + 1)] - 1 : text_.size();
  return QStringView(text_).mid(start, end - start);
}

qsizetype ReportBox::Offset(const TextPlace& place) const {
  return lineStarts_[static_cast<std::size_t>(place.line)] + std::min(place.column, line(place.line).size());
}

QString ReportBox::selectedText() const {
  const auto [first, last] = std::minmax(anchor_, cursor_);
  return text_.mid(Offset(first), Offset(last) - Offset(first));
}

void ReportBox::selectAll() {
  anchor_ = TextPlace{};
  cursor_ = TextPlace{lineCount() - 1, line(lineCount() - 1).size()};
  viewport()->update();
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
  verticalScrollBar()->setRange(0, static_cast<int>(std::max<qsizetype>(0, lineCount() - rows)));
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
  place.line = std::clamp<qsizetype>(verticalScrollBar()->value() + point.y() / lineHeight_, 0, lineCount() - 1);
  const qsizetype column = horizontalScrollBar()->value() + std::lround((point.x() - kMargin) / charWidth_);
  place.column = std::clamp<qsizetype>(column, 0, line(place.line).size());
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

  for (qsizetype i = first; i < std::min(first + rows, lineCount()); ++i) {
    const int top = static_cast<int>(i - first) * lineHeight_;
    const QStringView text = line(i);
    // The selected columns of this line; past its end when the selection
    // goes on to the next line.
    if (selectionStart < selectionEnd && selectionStart.line <= i && i <= selectionEnd.line) {
      const qsizetype from = i == selectionStart.line ? selectionStart.column : 0;
      const qsizetype to = i == selectionEnd.line ? std::min(selectionEnd.column, text.size()) : text.size() + 1;
      painter.fillRect(QRect(QPoint(Left(from), top), QPoint(Left(to) - 1, top + lineHeight_ - 1)),
                       colours.brush(QPalette::Highlight));
    }
    if (firstColumn >= text.size()) continue;
    const QString shown = Printable(text.mid(firstColumn, columns));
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
}

void ReportBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void ReportBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  cursor_ = PlaceAt(event->position().toPoint());
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = cursor_;
  viewport()->update();
}

void ReportBox::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  // Dragging past an edge scrolls that way.
  if (point.y() < 0) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (point.y() > viewport()->height()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (point.x() < 0) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (point.x() > viewport()->width()) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  cursor_ = PlaceAt(point);
  viewport()->update();
}

void ReportBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double-click selects the word (the run of non-blank characters) under it.
  const TextPlace place = PlaceAt(event->position().toPoint());
  const QStringView text = line(place.line);
  qsizetype from = place.column;
  qsizetype to = place.column;
  while (from > 0 && text[from - 1] != QLatin1Char(' ')) --from;
  while (to < text.size() && text[to] != QLatin1Char(' ')) ++to;
  anchor_ = {place.line, from};
  cursor_ = {place.line, to};
  viewport()->update();
}

void ReportBox::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::SelectAll) {
    selectAll();
  } else if (event == QKeySequence::Copy) {
    copy();
  } else if (event == QKeySequence::MoveToStartOfDocument) {
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
  } else if (event == QKeySequence::MoveToEndOfDocument) {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  } else if (event->key() == Qt::Key_Home) {
    horizontalScrollBar()->setValue(0);
  } else if (event->key() == Qt::Key_End) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
  } else {
    QAbstractScrollArea::keyPressEvent(event);  // arrows and pages scroll
  }
}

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

}  // namespace orvellan::forms
