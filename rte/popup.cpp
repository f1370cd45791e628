// Message and file dialogs, through one replaceable handler.
#include "rte/popup.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace varnik::rte {

namespace {

class DialogHandler : public PopupHandler {
  public:
    void message(const std::string &title, const std::string &text) override {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(QString::fromStdString(title));
        box.setTextFormat(Qt::PlainText);
        box.setText(QString::fromStdString(text));
        box.exec();
    }

    int fileSelect(const FileSelectRequest &r, std::string *path) override {
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(r.title),
                           QString::fromStdString(r.defaultDir));
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QString::fromStdString(r.typeList));
        dialog.selectFile(QString::fromStdString(r.defaultFile));
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setOption(QFileDialog::ReadOnly, !r.allowMakeDir);
        if (r.restrictExt) {
            const QString ext = QString::fromStdString(r.typeList).section('.', -1);
            dialog.setDefaultSuffix(ext);
        }
        if (r.restrictDir) {
            const QString dir = QString::fromStdString(r.defaultDir);
            QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                             [&](const QString &) { dialog.setDirectory(dir); });
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
        *path = dialog.selectedFiles().first().toStdString();
        return 1;
    }
};

DialogHandler dialogs;
PopupHandler *handler = &dialogs;

} // namespace

void SetPopupHandler(PopupHandler *h) {
    handler = h ? h : &dialogs;
}

int MessagePopup(const char *title, const char *message) {
    handler->message(title, message);
    return 0;
}

int FileSelectPopup(const char *defaultDir, const char *defaultFile, const char *typeList,
                    const char *title, int buttonLabel, int restrictDir, int restrictExt,
                    int allowCancel, int allowMakeDir, std::string *path) {
    FileSelectRequest r{defaultDir,       defaultFile,      typeList,         title,
                        buttonLabel,      restrictDir != 0, restrictExt != 0, allowCancel != 0,
                        allowMakeDir != 0};
    return handler->fileSelect(r, path);
}

} // namespace varnik::rte
