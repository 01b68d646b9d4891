#include "forms/exchange_test.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "common/text.h"
#include "forms/frm_about.h"
#include "forms/report_view.h"
#include "forms/twips.h"
#include "reader/exchange_reader.h"

namespace orvellan::forms {

namespace {

const QString kOpenTitle = QStringLiteral("Open VLM Exchange file");
// The second pattern is "*" rather than "*.*": on Linux "*.*" would hide
// every file without a dot in its name.
const QStringList kOpenFilters = {QStringLiteral("XPS Velmora Exchange Files (*.vlx)"),
                                  QStringLiteral("All Files (*)")};
const QString kErrorHeading = QStringLiteral("Exchange file errors:") + QString(25, QLatin1Char(' '));

constexpr Qt::Alignment kPanelAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};

// Texts from the file are bytes of its code page, Windows-1252; the report
// box takes LF line ends.
QString FromFileBytes(std::string_view bytes, bool lfLineEnds) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (lfLineEnds && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    *out++ = QChar(static_cast<char16_t>(Windows1252CodePoint(static_cast<unsigned char>(bytes[i]))));
  }
  text.truncate(out - text.constData());
  return text;
}

}  // namespace

ExchangeTest::ExchangeTest(UserDialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
  setWindowTitle(QStringLiteral(" Orvellan"));
  setWindowIcon(QIcon(QStringLiteral(":/orvellan.svg")));

  auto* reportView = new ReportView(this);  // the report box with its find bar
  txtLog_ = reportView->box();
  txtLog_->setObjectName(QStringLiteral("txtLog"));
  setCentralWidget(reportView);
  connect(txtLog_, &ReportBox::filesDropped, this, &ExchangeTest::OLEDragDrop);

  BuildMenus();
  BuildStatusBar();

  // The designed client area holds the report and the status bar; the menu
  // bar comes on top of it.
  resize(Twips(8880), Twips(5595) + menuBar()->sizeHint().height());
  setMinimumSize(Twips(4500), Twips(3000));
  Form_Load();
}

void ExchangeTest::Form_Load() {
  separator_ = DetectDecimalSeparator();
  Panel(2)->setText(QString::fromLatin1(SeparatorWord(separator_)));
}

void ExchangeTest::BuildMenus() {
  QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("File"));
  const QString captions[] = {QStringLiteral("Open..."), QStringLiteral("Re-read"), QString(), QStringLiteral("Exit")};
  for (int i = 0; i < 4; ++i) {
    QAction* item = i == 2 ? mnuFile->addSeparator() : mnuFile->addAction(captions[i]);
    connect(item, &QAction::triggered, this, [this, i] { mnuFileItem_Click(i); });
    fileItems_[static_cast<std::size_t>(i)] = item;
  }
  QMenu* mnuHelp = menuBar()->addMenu(QStringLiteral("Help"));
  helpItem_ = mnuHelp->addAction(QStringLiteral("About..."));
  connect(helpItem_, &QAction::triggered, this, &ExchangeTest::mnuHelpItem_Click);
}

void ExchangeTest::BuildStatusBar() {
  QStatusBar* sbrMain = statusBar();
  sbrMain->setObjectName(QStringLiteral("sbrMain"));
  sbrMain->setFixedHeight(Twips(315));
  struct PanelDesign {
    const char* hint;
    int widthTwips;  // the least width, or the fixed width
    bool fixedWidth;
    int stretch;
    Qt::Alignment alignment;
  };
  const PanelDesign designs[] = {
      {"Current file", 500, false, 1, Qt::AlignLeft},
      {"Decimal separator", 600, false, 0, Qt::AlignHCenter},  // widens to fit its text
      {"Elements", 400, true, 0, Qt::AlignHCenter},
      {"Experiments", 400, true, 0, Qt::AlignHCenter},
  };
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    auto* panel = new QLabel(sbrMain);
    panel->setObjectName(QStringLiteral("panel%1").arg(i + 1));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setToolTip(QString::fromLatin1(designs[i].hint));
    panel->setAlignment(designs[i].alignment | Qt::AlignVCenter);
    panel->setTextFormat(Qt::PlainText);
    if (designs[i].fixedWidth) {
      panel->setFixedWidth(Twips(designs[i].widthTwips));
    } else {
      panel->setMinimumWidth(Twips(designs[i].widthTwips));
    }
    panel->installEventFilter(this);
    sbrMain->addPermanentWidget(panel, designs[i].stretch);
    panels_[i] = panel;
  }
}

bool ExchangeTest::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (std::size_t i = 0; i < panels_.size(); ++i) {
      if (watched == panels_[i]) {
        PanelDblClick(static_cast<int>(i) + 1);
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void ExchangeTest::mnuFileItem_Click(int index) {
  switch (index) {
    case 0: {
      const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(this, kOpenTitle, kOpenFilters);
      if (!chosen) return;  // cancelled: nothing changes
      currentFile_ = *chosen;
      if (!currentFile_.isEmpty()) ProcFile();
      break;
    }
    case 1:
      if (!currentFile_.isEmpty()) ProcFile();
      break;
    case 3: close(); break;
    default: break;
  }
}

void ExchangeTest::mnuHelpItem_Click() {
  FrmAbout about(separator_, this);
  dialogs_.RunModal(about);
}

void ExchangeTest::PanelDblClick(int panel) {
  if (panel != 1) return;
  QLabel* label = Panel(1);
  const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
  int current = 0;
  while (current < 3 && kPanelAlignments[current] != horizontal) ++current;
  label->setAlignment(kPanelAlignments[(current + 1) % 3] | Qt::AlignVCenter);
}

void ExchangeTest::OLEDragDrop(const QStringList& paths) {
  if (paths.isEmpty()) return;
  currentFile_ = paths.constFirst();
  ProcFile();
}

void ExchangeTest::ShowFailure(int number, const QString& description) {
  dialogs_.ShowMessage(this, MessageIcon::Critical,
                       QStringLiteral("Error  %1\r\n%2").arg(number).arg(description));
}

void ExchangeTest::ProcFile() {
  Panel(1)->setText(currentFile_);
  Panel(3)->clear();
  Panel(4)->clear();

  const ReadOutcome outcome =
      ReadExchangeFile(QFile::encodeName(currentFile_).toStdString(), store_, errors_, separator_);
  if (outcome.status == ReadStatus::Failed) {
    // No earlier report may stand under the name of a file that failed.
    txtLog_->clear();
    ShowFailure(outcome.failure.number, QString::fromLocal8Bit(outcome.failure.description));
    return;
  }
  if (outcome.status != ReadStatus::Read) {
    dialogs_.ShowMessage(this, MessageIcon::Critical, QString::fromLatin1(RefusalMessage(outcome.status)));
  }

  txtLog_->setPlainText(FromFileBytes(store_.ReportText, true));
  Panel(3)->setText(QString::number(store_.ElementCount));
  Panel(4)->setText(QString::number(store_.ExperimentCount));

  if (errors_.Empty()) return;
  errorText_ = kErrorHeading + QStringLiteral("\r\n\r\n") + FromFileBytes(errors_.Text(), false);
  dialogs_.ShowMessage(this, MessageIcon::Exclamation, errorText_);
}

}  // namespace orvellan::forms
