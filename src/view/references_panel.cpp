// ReferencesPanel: what reaches the current line's label and what reads and writes its register operand, each a click away.
#include "view/references_panel.h"

#include <map>

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "listing/listing_names.h"
#include "view/names_edit.h"
#include "view/view_text.h"

namespace tavik {

namespace {

enum Column { WhereColumn, HowColumn, InstructionColumn };

QString kindText(ReferenceKind kind) {
    switch (kind) {
    case ReferenceKind::Call: return QObject::tr("call");
    case ReferenceKind::Goto: return QObject::tr("goto");
    case ReferenceKind::TableEntry: return QObject::tr("table entry");
    case ReferenceKind::ComputedJump: return QObject::tr("computed jump");
    }
    return {};
}

// Fills the panel's groups for one document and word.
class Groups {
public:
    Groups(QTreeWidget* tree, const ViewDocument& document) : tree_(tree), document_(document) {}

    // What reaches program word `address`.
    void reaching(int address) {
        const std::span<const CodeReference> refs = document_.xrefs.to(address);
        const std::string label = shownLabel(names(), document_.analysis, address);
        if (refs.empty() && label.empty()) return;
        const QString where = label.empty() ? hexText(address) + u'h' : fromStd(label) + QStringLiteral(" (%1h)").arg(hexText(address));
        QTreeWidgetItem* group =
            add(refs.empty() ? QObject::tr("%1: no branch reaches it").arg(where)
                             : refs.size() == 1 ? QObject::tr("%1: reached from 1 place").arg(where)
                                                : QObject::tr("%1: reached from %2 places").arg(where).arg(refs.size()));
        int shown = 0;
        for (const CodeReference& ref : refs) {
            if (!line(group, shown, static_cast<int>(refs.size()), ref.from, kindText(ref.kind))) break;
        }
    }

    // What reads and writes the cell at `home`, and what may reach it.
    void touching(int home) {
        const RegisterReferences* refs = document_.xrefs.registerAt(home);
        std::map<int, QString> how;
        const auto mark = [&how](const std::vector<int>& words, const QString& text) {
            for (const int a : words) {
                QString& said = how[a];
                said += said.isEmpty() ? text : QStringLiteral(", ") + text;
            }
        };
        if (refs != nullptr) {
            mark(refs->reads, QObject::tr("read"));
            mark(refs->writes, QObject::tr("write"));
            mark(refs->maybe, QObject::tr("maybe"));
        }
        const std::string name = shownName(document_, {NameKind::Register, home});
        const QString where = name == registerAddressText(home) ? fromStd(name)
                                                                : fromStd(name) + QStringLiteral(" (%1)").arg(fromStd(registerAddressText(home)));
        const auto count = [refs](const std::vector<int> RegisterReferences::*list) {
            return refs == nullptr ? 0 : static_cast<int>((refs->*list).size());
        };
        QTreeWidgetItem* group = add(QObject::tr("%1: %2 read, %3 written, %4 maybe")
                                         .arg(where)
                                         .arg(count(&RegisterReferences::reads))
                                         .arg(count(&RegisterReferences::writes))
                                         .arg(count(&RegisterReferences::maybe)));
        int shown = 0;
        for (const auto& [a, text] : how) {
            if (!line(group, shown, static_cast<int>(how.size()), a, text)) break;
        }
    }

    bool empty() const { return tree_->topLevelItemCount() == 0; }

private:
    const ListingNames* names() const { return document_.names ? &*document_.names : nullptr; }

    QTreeWidgetItem* add(const QString& title) {
        auto* group = new QTreeWidgetItem(tree_);
        group->setFirstColumnSpanned(true);
        group->setText(WhereColumn, title);
        QFont bold = tree_->font();
        bold.setBold(true);
        group->setFont(WhereColumn, bold);
        group->setFlags(Qt::ItemIsEnabled);
        group->setExpanded(true);
        group->setToolTip(WhereColumn, title);  // the whole of a title the panel's width cuts
        return group;
    }

    // One word under `group`; false once kMaxShown are listed (a last line says how many more).
    bool line(QTreeWidgetItem* group, int& shown, int total, int address, const QString& how) {
        if (shown == ReferencesPanel::kMaxShown) {
            auto* more = new QTreeWidgetItem(group);
            more->setText(WhereColumn, QObject::tr("… and %1 more").arg(total - shown));
            more->setFirstColumnSpanned(true);
            more->setFlags(Qt::ItemIsEnabled);
            return false;
        }
        ++shown;
        fillListingRow(document_.analysis, address, row_);
        if (document_.names) applyNames(*document_.names, document_.analysis, row_);
        auto* item = new QTreeWidgetItem(group);
        item->setText(WhereColumn, hexText(address) + u'h');
        item->setText(HowColumn, how);
        item->setText(InstructionColumn, fromStd(row_.operands.empty() ? row_.mnemonic : row_.mnemonic + " " + row_.operands));
        item->setData(WhereColumn, ReferencesPanel::AddressRole, address);
        item->setToolTip(InstructionColumn, QObject::tr("Click or press Enter to go to %1h").arg(hexText(address)));
        return true;
    }

    QTreeWidget* tree_;
    const ViewDocument& document_;
    ListingRow row_;
};

}  // namespace

ReferencesPanel::ReferencesPanel(QWidget* parent) : QWidget(parent) {
    title_ = new QLabel(tr("References"));
    title_->setObjectName("referencesTitle");
    tree_ = new QTreeWidget;
    tree_->setObjectName("referencesTree");
    tree_->setColumnCount(3);
    tree_->setHeaderLabels({tr("Where"), tr("How"), tr("Instruction")});
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    tree_->setIndentation(8);
    tree_->header()->setStretchLastSection(true);
    tree_->setToolTip(tr("What reaches the current line's label and what reads or writes its register; click one to go there"));
    const auto chosen = [this](QTreeWidgetItem* item) {
        const QVariant address = item->data(WhereColumn, AddressRole);
        if (address.isValid()) emit addressChosen(address.toInt());
    };
    connect(tree_, &QTreeWidget::itemActivated, this, chosen);
    connect(tree_, &QTreeWidget::itemClicked, this, chosen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(title_);
    layout->addWidget(tree_);
}

void ReferencesPanel::showFor(const ViewDocument* document, int address) {
    tree_->setUpdatesEnabled(false);
    tree_->clear();
    if (document != nullptr && address >= 0 && address < document->analysis.size()) {
        title_->setText(tr("References of %1h").arg(hexText(address)));
        Groups groups(tree_, *document);
        groups.reaching(address);
        const int target = document->analysis.at(address).target;
        if (target >= 0 && target != address && target < document->analysis.size()) groups.reaching(target);
        const int cell = operandCell(document->analysis, address);
        if (cell >= 0) {
            groups.touching(cell);
        } else if (cell == -2) {
            const RegisterUse& use = document->analysis.registerUse(address);
            for (int i = 0; i < use.count; ++i) {
                if (use.cells[static_cast<std::size_t>(i)].kind != RamKind::Unimplemented) {
                    groups.touching(use.cells[static_cast<std::size_t>(i)].home);
                }
            }
        }
        if (groups.empty()) {
            auto* none = new QTreeWidgetItem(tree_);
            none->setText(WhereColumn, tr("No label, branch target or register here"));
            none->setFirstColumnSpanned(true);
            none->setFlags(Qt::NoItemFlags);
        }
        const QFontMetrics metrics(tree_->font());
        tree_->resizeColumnToContents(HowColumn);
        tree_->setColumnWidth(HowColumn, tree_->columnWidth(HowColumn) + metrics.horizontalAdvance(QStringLiteral("  ")));
        tree_->setColumnWidth(WhereColumn, metrics.horizontalAdvance(QStringLiteral("00000h  ")));
    } else {
        title_->setText(tr("References"));
    }
    tree_->setUpdatesEnabled(true);
}

}  // namespace tavik
