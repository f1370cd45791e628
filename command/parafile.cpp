// Parameter files: the 90 image words as text, saved and loaded with FILE selected.
#include "command/parafile.h"

#include "command/file_choice.h"
#include "command/transfer_note.h"
#include "link/change_log.h"
#include "link/parafile_io.h"
#include "panel/connection.h"
#include "panel/help_texts.h"
#include "rte/popup.h"
#include "rte/state_reset.h"
#include "rte/utility.h"
#include "view/panel_transfer.h"

namespace varnik::command {

using namespace rte;

std::string file_name;

namespace {

constexpr char NotSaved[] = "PARAMETER FILE NOT SAVED";
constexpr char NotLoaded[] = "PARAMETER FILE NOT LOADED";

// The file dialog; 1 or more when a file was chosen. Saving asks before it
// replaces a file, loading takes only a file that exists.
int ChooseParaFile(int button) {
    return ChooseFile(FileKind::Parameters, button, "init.dat",
                      button == FileButtonSave ? NotSaved : NotLoaded, &file_name);
}

void ShowFileFault(const char *what, const std::string &why) {
    const std::string text =
        std::string(" ATTENTION! \n \n ") + what + " \n " + file_name + " \n " + why;
    MessagePopup(panel::WarningTitle, text.c_str());
}

// "SEND to FILE init.dat", with the file's bare name.
std::string FileTransfer(const char *what) {
    return what + file_name.substr(file_name.find_last_of('/') + 1);
}

} // namespace

void SendParaToFile() {
    if (ChooseParaFile(FileButtonSave) < 1) return;
    view::GetPanelValues();
    view::CopyVarsToPP();
    std::string why;
    const bool saved = link::WriteParaFile(file_name, panel::conn.pp, &why) == 0;
    if (!saved) ShowFileFault(NotSaved, why);
    NoteTransfer(FileTransfer("SEND to FILE "), saved,
                 saved ? panel::conn.LogTransfer(file_name) : "");
}

void ReadParaFromFile() {
    if (ChooseParaFile(FileButtonOpen) < 1) return;
    // A file that is not exactly a parameter set changes nothing.
    std::string why;
    if (link::ReadParaFile(file_name, panel::conn.pp, &why) != 0) {
        ShowFileFault(NotLoaded, why);
        NoteTransfer(FileTransfer("GET from FILE "), false);
        return;
    }
    panel::conn.KnowImage(file_name, panel::conn.pp);
    ShowReadSet(FileTransfer("GET from FILE "));
}

namespace {

void ResetParaFileState() {
    file_name.clear();
}

const rte::StateReset resetParaFileStateRegistration(ResetParaFileState);

} // namespace

} // namespace varnik::command
