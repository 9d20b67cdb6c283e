#include "pingtool/open_dialog.h"

#include "platform/base/backend_slot.h"
#include "platform/forms/accessible_names.h"
#include "platform/forms/qtext.h"
#include "platform/forms/window_order.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace pingtool {
namespace {

// Asks whether a name that does not exist yet may be created, as the chooser's own box.
bool MayCreate(QWidget* dialog, const QString& path) {
    QString text = QFileInfo(path).fileName() +
                   QStringLiteral("\nThis file does not exist.\nDo you want to create it?");
    QMessageBox box(QMessageBox::Question, dialog->windowTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, dialog);
    // The name is the user's, never markup.
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

// The platform matches a pattern "X.*" also against "X", a name without a dot counting as
// one that ends in a dot, so "*.*" lists every file; Qt matches it only against names that
// hold a dot. Each such pattern therefore goes to Qt with its dotless form beside it.
QString QtPatterns(const std::string& patterns) {
    QStringList qtPatterns;
    for (const QString& pattern : plat::ToQ(patterns).split(QLatin1Char(';'))) {
        qtPatterns << pattern;
        if (pattern.endsWith(QLatin1String(".*")))
            qtPatterns << pattern.chopped(2);
    }
    return qtPatterns.join(QLatin1Char(' '));
}

// Qt takes a filter's patterns from the last brackets of its line and, with the details
// hidden, shows what comes before them: the description exactly as given.
QString QtNameFilter(const FileFilter& filter) {
    return plat::ToQ(filter.description) + QStringLiteral(" (") + QtPatterns(filter.patterns) +
           QLatin1Char(')');
}

class QtOpenDialog : public OpenDialogBackend {
public:
    std::optional<std::string> Execute(const OpenFileRequest& request) override {
        // Like every box, the chooser belongs to the window the user works in.
        QFileDialog dialog(plat::WorkingWindow());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        plat::LabelFileDialogControls(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.createPrompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        QStringList names;
        for (const FileFilter& filter : request.filters)
            names << QtNameFilter(filter);
        dialog.setNameFilters(names);
        if (request.selectedFilter < static_cast<size_t>(names.size()))
            dialog.selectNameFilter(names[static_cast<qsizetype>(request.selectedFilter)]);
        if (!request.initialDir.empty())
            dialog.setDirectory(plat::ToQ(request.initialDir));
        if (!request.fileName.empty())
            dialog.selectFile(plat::ToQ(request.fileName));
        while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            QString path = dialog.selectedFiles().constFirst();
            if (!request.createPrompt || QFileInfo::exists(path) || MayCreate(&dialog, path))
                return plat::FromQ(path);
        }
        return std::nullopt;
    }
};

QtOpenDialog qtBackend;
plat::BackendSlot<OpenDialogBackend> backends(qtBackend);

} // namespace

std::vector<FileFilter> ParseFilter(std::string_view filter) {
    std::vector<FileFilter> filters;
    while (!filter.empty()) {
        size_t bar = filter.find('|');
        std::string_view description = filter.substr(0, bar);
        filter = bar == std::string_view::npos ? std::string_view{} : filter.substr(bar + 1);
        bar = filter.find('|');
        std::string_view patterns = filter.substr(0, bar);
        filter = bar == std::string_view::npos ? std::string_view{} : filter.substr(bar + 1);
        filters.push_back({std::string(description), std::string(patterns)});
    }
    return filters;
}

OpenDialogBackend* SetOpenDialogBackend(OpenDialogBackend* backend) {
    return backends.Set(backend);
}

bool TOpenDialog::Execute() {
    OpenFileRequest request{ParseFilter(Filter),
                            FilterIndex > 0 ? FilterIndex - 1 : 0,
                            FileName,
                            InitialDir,
                            HideReadOnly,
                            CreatePrompt};
    std::optional<std::string> picked = backends.Current().Execute(request);
    if (!picked)
        return false;
    FileName = *picked;
    return true;
}

} // namespace pingtool
