// The real dialogs, answered from inside their own event loops: saving onto a
// file that exists asks first, opening takes only a file that exists, and a
// question gives its safe answer unless the operator chooses the other.
#include "rte/popup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace varnik::rte;

namespace {

// Runs the blocking popup calls against real dialogs and plays the operator from timers. A test
// first arms Answer for one kind of popup and then makes the call; the dialog's own event loop
// fires the timer, which finds the modal widget and hands it to the answer. The order matters,
// because an answer armed after the call would come too late. The timers belong to the fixture, so
// one whose popup never came ends with the test.
class PopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With no handler set, the calls below open dialogs that the timers can find.
        SetPopupHandler(nullptr);
        ASSERT_TRUE(dir.isValid());
    }
    // Answers the next modal popup of kind T once it is open.
    template <class T> void Answer(std::function<void(T *)> answer) {
        auto *timer = new QTimer(&scope);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
            // The cast gives null while no popup is open or one of another kind is in front; the
            // timer then tries again 5 ms later.
            if (auto *popup = qobject_cast<T *>(QApplication::activeModalWidget())) {
                // Stops before answering, since the answer may open a further popup whose event
                // loop would fire this timer again.
                timer->stop();
                answer(popup);
            }
        });
        timer->start(5);
    }
    QObject scope; // ends the answers that were not needed
    QTemporaryDir dir;
};

// Looks for the button by its role, because its caption is one of the things the test checks.
QAbstractButton *AcceptButton(QFileDialog *dialog) {
    auto *box = dialog->findChild<QDialogButtonBox *>();
    for (QAbstractButton *b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
    return nullptr;
}

TEST_F(PopupTest, FileDialogSavesWithAQuestionAndOpensOnlyWhatExists) {
    struct Case {
        const char *name;
        int button;
        bool exists;
        const char *accept;
        const char *question; // asked in the dialog, answered with its default
        int result;           // 0: the dialog stays open and is cancelled
    };
    const Case cases[] = {
        {"existing.dat", FileButtonSave, true, "Save", "already exists", 0},
        {"new.dat", FileButtonSave, false, "Save", nullptr, 1},
        {"missing.dat", FileButtonOpen, false, "Open", nullptr, 0},
        {"there.dat", FileButtonOpen, true, "Open", nullptr, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the dialog opens.
        if (c.exists) std::ofstream(path.toStdString()) << "0\n";
        std::string accept, question;
        Answer<QFileDialog>([&](QFileDialog *dialog) {
            // Armed before the click below, which does not return while the question is open.
            // Where no question comes, the text stays empty.
            Answer<QMessageBox>([&](QMessageBox *box) {
                question = box->text().toStdString();
                box->defaultButton()->click();
            });
            dialog->selectFile(path);
            QAbstractButton *button = AcceptButton(dialog);
            accept = button->text().remove('&').toStdString();
            button->click();
            // Without this the dialog would stay open and FileSelectPopup would not return. For
            // existing.dat the default answer declines, the dialog is still visible here, and the
            // result is 0.
            if (dialog->isVisible()) dialog->reject(); // refused: the operator gives up
        });
        std::string chosen;
        const int result = FileSelectPopup(dir.path().toUtf8().constData(), "init.dat", "*.dat",
                                           "init", c.button, 0, 1, 1, 1, &chosen);
        EXPECT_EQ(accept, c.accept);
        if (c.question) {
            EXPECT_NE(question.find(c.question), std::string::npos) << question;
        } else {
            EXPECT_EQ(question, "");
        }
        EXPECT_EQ(result, c.result);
        if (result == 1) {
            EXPECT_EQ(chosen, path.toStdString());
        }
    }
}

TEST_F(PopupTest, QuestionIsAnsweredCancelUnlessCloseIsChosen) {
    const std::pair<const char *, int> answers[] = {{"Escape", 0}, {"Close", 1}, {"Enter", 0}};
    for (const auto &[how, expected] : answers) {
        SCOPED_TRACE(how);
        std::vector<std::string> buttons;
        // The copy as std::string makes the comparisons below compare text, not pointers.
        Answer<QMessageBox>([&, how = std::string(how)](QMessageBox *box) {
            QAbstractButton *close = nullptr;
            for (QAbstractButton *b : box->buttons()) {
                buttons.push_back(b->text().toStdString());
                if (b->text() == "Close") close = b;
            }
            if (how == "Close")
                close->click();
            else
                QTest::keyClick(box, how == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
        });
        EXPECT_EQ(ConfirmPopup("VARNIK-Scope", "Close without sending or saving the changes?",
                               "Close", "Cancel"),
                  expected);
        // The order of the buttons depends on the platform's style, so it is not part of the
        // check.
        std::sort(buttons.begin(), buttons.end());
        EXPECT_EQ(buttons, (std::vector<std::string>{"Cancel", "Close"}));
    }
}

} // namespace
