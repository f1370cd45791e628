// Message and file dialogs, through one replaceable handler.
#include "rte/popup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace varnik::rte {

namespace {

// Puts the program's dialogs behind one PopupHandler pointer: the public functions pass their
// arguments to whichever handler is set, at first the built-in one made of Qt dialogs. There,
// messages, questions and the choice of a single file go through RunDialog, which keeps calling
// popupWork while it waits; the choice of several files runs Qt's own modal loop instead. Both
// pointers are plain globals without a lock, so they are to be set and used from the GUI thread.
bool (*popupWork)() = nullptr;

// Shows the dialog modal and returns its result once the operator closed it;
// the program's work goes on meanwhile.
int RunDialog(QDialog &dialog) {
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    while (dialog.isVisible()) {
        // A true result from popupWork means that more work is left, so only events already
        // waiting are handled before the next call. On false, or with no work set, the loop sleeps
        // until an event arrives. The dialog cannot react during a call, so the work has to come
        // in short pieces.
        if (popupWork && popupWork())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return dialog.result();
}

class DialogHandler : public PopupHandler {
  public:
    void message(const std::string &title, const std::string &text) override {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(QString::fromStdString(title));
        // Without this Qt guesses the format, and a text containing tags could be shown as rich
        // text.
        box.setTextFormat(Qt::PlainText);
        box.setText(QString::fromStdString(text));
        RunDialog(box);
    }

    // The safe answer is the default, and Escape gives it too.
    int confirm(const std::string &title, const std::string &text, const std::string &accept,
                const std::string &reject) override {
        QMessageBox box(QMessageBox::Question, QString::fromStdString(title),
                        QString::fromStdString(text), QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        const QPushButton *yes =
            box.addButton(QString::fromStdString(accept), QMessageBox::AcceptRole);
        QPushButton *no = box.addButton(QString::fromStdString(reject), QMessageBox::RejectRole);
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        RunDialog(box);
        // Whatever ends the dialog other than the accept button, Escape included, gives 0.
        return box.clickedButton() == yes ? 1 : 0;
    }

    int fileSelect(const FileSelectRequest &r, std::string *path) override {
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(r.title),
                           QString::fromStdString(r.defaultDir));
        dialog.setAcceptMode(r.buttonLabel == FileButtonSave ? QFileDialog::AcceptSave
                                                             : QFileDialog::AcceptOpen);
        // Only the Open label insists on a file that exists; with the others a new name may be
        // typed.
        dialog.setFileMode(r.buttonLabel == FileButtonOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        if (r.buttonLabel == FileButtonOk) dialog.setLabelText(QFileDialog::Accept, "OK");
        dialog.setNameFilter(QString::fromStdString(r.typeList));
        dialog.selectFile(QString::fromStdString(r.defaultFile));
        // Read-only mode is what takes away the making of folders; it also bars renaming and
        // deleting in the dialog.
        dialog.setOption(QFileDialog::ReadOnly, !r.allowMakeDir);
        if (r.restrictExt) {
            // The suffix is what follows the last dot of the type list: "*.csv" gives "csv". Qt
            // adds it only to a name typed without one.
            const QString ext = QString::fromStdString(r.typeList).section('.', -1);
            dialog.setDefaultSuffix(ext);
        }
        if (r.restrictDir) {
            const QString dir = QString::fromStdString(r.defaultDir);
            QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                             [&](const QString &) { dialog.setDirectory(dir); });
        }
        // On cancel the caller's path stays as it was.
        if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
        *path = dialog.selectedFiles().first().toStdString();
        return 1;
    }

    // The dialog's own buttons open the files chosen; one more opens the
    // folder shown.
    int filesSelect(const FileSelectRequest &r, std::vector<std::string> *paths) override {
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(r.title),
                           QString::fromStdString(r.defaultDir));
        // The button box searched for below is a child of Qt's own dialog; a native one would
        // offer no place for the extra button.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilter(QString::fromStdString(r.typeList));
        // Stays empty unless the extra button ended the dialog, and so tells the two ways of
        // accepting apart.
        QString folder;
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
            QPushButton *whole = buttons->addButton("Whole folder", QDialogButtonBox::ActionRole);
            QObject::connect(whole, &QPushButton::clicked, &dialog, [&] {
                folder = dialog.directory().absolutePath();
                dialog.QDialog::done(QDialog::Accepted); // not the files chosen
            });
        }
        if (dialog.exec() != QDialog::Accepted) return 0;
        // Cleared only after acceptance, so that cancelling leaves the caller's list alone.
        paths->clear();
        if (!folder.isEmpty()) paths->push_back(folder.toStdString());
        // With a folder chosen there is nothing to loop over, and the folder remains the only
        // entry.
        for (const QString &file : folder.isEmpty() ? dialog.selectedFiles() : QStringList())
            paths->push_back(file.toStdString());
        return paths->empty() ? 0 : 1;
    }
};

DialogHandler dialogs;
PopupHandler *handler = &dialogs;

} // namespace

// The handler is not owned and must live as long as it is set. Null brings the built-in dialogs
// back, so the pointer is never null and the functions below use it unchecked.
void SetPopupHandler(PopupHandler *h) {
    handler = h ? h : &dialogs;
}

void SetPopupWork(bool (*work)()) {
    popupWork = work;
}

// Both texts become std::string on the way to the handler, so neither may be null.
int MessagePopup(const char *title, const char *message) {
    handler->message(title, message);
    return 0;
}

int ConfirmPopup(const char *title, const char *message, const char *accept, const char *reject) {
    return handler->confirm(title, message, accept, reject);
}

int FileSelectPopup(const char *defaultDir, const char *defaultFile, const char *typeList,
                    const char *title, int buttonLabel, int restrictDir, int restrictExt,
                    int allowCancel, int allowMakeDir, std::string *path) {
    // The int switches turn into bool here: any value but 0 counts as true.
    FileSelectRequest r{defaultDir,       defaultFile,      typeList,         title,
                        buttonLabel,      restrictDir != 0, restrictExt != 0, allowCancel != 0,
                        allowMakeDir != 0};
    return handler->fileSelect(r, path);
}

int MultiFileSelectPopup(const char *defaultDir, const char *typeList, const char *title,
                         std::vector<std::string> *paths) {
    FileSelectRequest r{defaultDir, "", typeList, title, FileButtonOpenMany};
    return handler->filesSelect(r, paths);
}

} // namespace varnik::rte
