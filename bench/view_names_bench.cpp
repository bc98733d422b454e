// The viewer's editing on a large program, timed on Qt's offscreen platform:
// opening the file (read, analysis, cross-references, first paint), renaming a
// label and a register (the check, the names file saved, every row, panel and
// the references shown again), a comment, an undo, and writing the names file
// alone. Prints the median of each over the runs.
// Usage: tavik_view_names_bench HEX PART [RUNS] [--png FILE]
//   HEX is copied to a scratch folder first (its names file goes there);
//   --png saves the window, on a CALL with its References panel, as an image.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QSignalSpy>
#include <QTableView>

#include "listing/names_read.h"
#include "parts/parts.h"
#include "view/names_editor.h"
#include "view/viewer_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* what, const std::vector<double>& times) {
    std::printf("%-44s median %7.2f ms   (min %7.2f, max %7.2f, %zu runs)\n", what, median(times),
                *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
                times.size());
}

// Runs `step` and waits for the window's events it causes.
double timed(const std::function<void()>& step) {
    const Clock::time_point start = Clock::now();
    step();
    QCoreApplication::processEvents();
    return milliseconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s HEX PART [RUNS] [--png FILE]\n", argv[0]);
        return 2;
    }
    int runs = 21;
    std::string png;
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "--png" && i + 1 < argc) {
            png = argv[++i];
        } else {
            runs = std::atoi(argv[i]);
        }
    }
    const tavik::Part* part = tavik::findPart(argv[2]);
    if (part == nullptr) {
        std::fprintf(stderr, "no built-in part %s\n", argv[2]);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavik-view-names-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string hex = (folder / "p.hex").string();
    std::filesystem::copy_file(argv[1], hex);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.string()));

    tavik::ViewerWindow window;
    window.resize(1400, 1000);
    window.show();
    std::vector<double> open;
    for (int run = 0; run < runs; ++run) {
        QSignalSpy finished(&window, &tavik::ViewerWindow::loadFinished);
        const Clock::time_point start = Clock::now();
        window.openFile(hex, part);
        if (!finished.wait(60000) || !finished.front().front().toBool()) {
            std::fprintf(stderr, "%s: could not be opened\n", hex.c_str());
            return 1;
        }
        window.grab();  // the first paint of what is shown
        open.push_back(milliseconds(start));
    }
    const tavik::ViewDocument& document = *window.document();
    std::printf("%s: %zu program words, %s\n", argv[1], document.rows.size(), part->name.data());

    // Subroutines and RAM cells to rename, one a run.
    std::vector<int> labels, cells;
    for (const int a : document.rows) {
        if ((document.analysis.at(a).labels & tavik::kLabelCall) != 0) labels.push_back(a);
    }
    for (const tavik::RegisterReferences& r : document.xrefs.registers()) {
        if (tavik::ramCell(*part, r.address).kind == tavik::RamKind::General) cells.push_back(r.address);
    }
    if (labels.size() < static_cast<std::size_t>(runs) || cells.empty()) {
        std::fprintf(stderr, "too few labels or RAM cells to rename\n");
        return 1;
    }
    tavik::NamesEditor& editor = *window.namesEditor();
    window.goTo(labels[0]);
    std::vector<double> renameLabel, renameCell, comment, undo, save;
    for (int run = 0; run < runs; ++run) {
        const std::string n = std::to_string(run);
        const int label = labels[static_cast<std::size_t>(run)];
        const int cell = cells[static_cast<std::size_t>(run) % cells.size()];
        renameLabel.push_back(timed([&] { editor.setName({tavik::NameKind::Label, label}, QString::fromStdString("routine_" + n)); }));
        renameCell.push_back(timed([&] { editor.setName({tavik::NameKind::Register, cell}, QString::fromStdString("cell_" + n)); }));
        comment.push_back(timed([&] { editor.setName({tavik::NameKind::Comment, label}, QString::fromStdString("comment " + n)); }));
        undo.push_back(timed([&] { editor.undo(); }));
        editor.redo();
        // The file alone, one name more each time.
        tavik::ProgramNames names = tavik::namesToChange(tavik::namesPathFor(hex), *part);
        names.comments[label] = {"once more " + n, 0};
        const Clock::time_point start = Clock::now();
        tavik::writeNamesFile(tavik::namesPathFor(hex), names);
        save.push_back(milliseconds(start));
    }
    if (!window.errorText().isEmpty()) {
        std::fprintf(stderr, "the window says: %s\n", window.errorText().toUtf8().constData());
        return 1;
    }
    report("open (read, analyse, show, paint)", open);
    report("rename a label (check, save, show)", renameLabel);
    report("rename a RAM cell (check, save, show)", renameCell);
    report("comment a line (save, show)", comment);
    report("undo (save, show)", undo);
    report("save the names file alone", save);
    std::printf("names file: %ju bytes\n", static_cast<std::uintmax_t>(std::filesystem::file_size(tavik::namesPathFor(hex))));

    if (!png.empty()) {
        // A CALL of a renamed routine: its target's callers in the References panel.
        int call = -1;
        for (const int a : document.rows) {
            if (window.document()->analysis.at(a).target == labels[0] && call < 0) call = a;
        }
        window.goTo(call >= 0 ? call : labels[0]);
        QCoreApplication::processEvents();
        if (!window.grab().save(QString::fromStdString(png))) {
            std::fprintf(stderr, "%s: could not be written\n", png.c_str());
            return 1;
        }
        std::printf("window image: %s\n", png.c_str());
    }
    std::filesystem::remove_all(folder);
    return 0;
}
