#include "forms/path_label.h"

#include <QPainter>
#include <QStyle>

#include "textview/shown_text.h"

namespace orvellan::forms {

QString PathLabel::ShownText() const {
  return fontMetrics().elidedText(textview::WithVisibleControls(text()), Qt::ElideMiddle, contentsRect().width() - 2 * margin());
}

QSize PathLabel::minimumSizeHint() const { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }

QSize PathLabel::sizeHint() const { return minimumSizeHint(); }

void PathLabel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);  // the bevel
  QPainter painter(this);
  const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                        foregroundRole());
}

}  // namespace orvellan::forms
