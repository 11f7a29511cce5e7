// The slot editor's list handlers: the tick boxes, the type picks, the
// edits of the parameter lists, and the filling of a parameter list from
// the parameter-type catalogues.
#include "app/form1.h"
#include "slots/para_type_catalogues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Title of every message box these handlers show.
const QString kTitle = QStringLiteral("User Assignable Registers");
// The text a slot's parameter field shows after a type pick, before any parameter of that type is
// chosen.
const QString kTypePickPrompt = QStringLiteral("Select Parameter  - 0x0000");

// The list's own enabled state, whatever its frame or page shows.
bool ownEnabled(const QWidget *w) { return w->isEnabledTo(w->parentWidget()); }

// Signals stay blocked while the list is refilled, so neither Combo_Click nor Combo_Change runs.
// The list ends with no choice (index -1).
void fillTypeNames(QComboBox *list)
{
    const QSignalBlocker block(list);
    list->clear();
    for (const char *name : slot_editor::para_type_names)
        list->addItem(QString::fromLatin1(name));
    list->setCurrentIndex(-1);
}

} // namespace

// The parameter-type index of a register address, as the catalogue lookup gives it.
int16_t Form1::User_type_cobo_gen(int16_t reg_add) const { return slot_editor::paraTypeOfAddress(reg_add); }

// Empties the list silently. Outside match mode it then fills the list with the type's whole
// catalogue and chooses nothing. In match mode the list stays empty and only the text of the
// catalogue entry carrying st.assg_read_address is shown. If no entry carries that address, the
// list is left blank.
void Form1::combo_assig_parameter(QComboBox *cbo, int16_t cobo_index)
{
    if (!cbo)
        return;
    {
        const QSignalBlocker block(cbo);
        cbo->clear();
        cbo->setEditText(QString());
    }
    const QStringList &catalogue = slot_editor::para_type_catalogue(cobo_index);
    if (!st.assg_match_mode) {
        const QSignalBlocker block(cbo);
        cbo->addItems(catalogue);
        cbo->setCurrentIndex(-1);
        cbo->setEditText(QString());
        return;
    }
    const int position = slot_editor::catalogueEntryWithAddress(cobo_index, st.assg_read_address);
    if (position < 0)
        return;
    const QString &text = catalogue[position];
    // For one of the 20 slot lists, the text goes through setSlotParameterText, so Combo_Change
    // follows. Any other list just gets its text with signals blocked.
    for (int k = 1; k <= 20; ++k) {
        if (slotParameterList(k) == cbo) {
            setSlotParameterText(k, text);
            return;
        }
    }
    const QSignalBlocker block(cbo);
    cbo->setEditText(text);
}

// Does nothing when the text is already shown. Otherwise the text is set with signals blocked and
// Combo_Change is called by hand with slot + 1, because slot 1 is Combo_Change index 2.
void Form1::setSlotParameterText(int slot, const QString &text)
{
    QComboBox *list = slotParameterList(slot);
    if (list->currentText() == text)
        return;
    {
        const QSignalBlocker block(list);
        list->setEditText(text);
    }
    Combo_Change(slot + 1);
}

// Combo_Change runs only when the shown text actually changes. Calling it twice with the same
// prompt therefore raises it once.
void Form1::promptSlotParameterList(int slot, const QString &text)
{
    // Ending the selection first keeps the prompt in the text field.
    QComboBox *list = slotParameterList(slot);
    const QString before = list->currentText();
    {
        const QSignalBlocker block(list);
        list->setCurrentIndex(-1);
        list->setEditText(text);
    }
    if (before != text)
        Combo_Change(slot + 1);
}

// Only lists that are enabled of their own count. A list disabled only through its parent frame
// still counts, and an empty enabled list makes the result false.
bool Form1::check_parameter_selected() const
{
    for (int k = 1; k <= 20; ++k) {
        const QComboBox *list = slotParameterList(k);
        if (list->currentIndex() == -1 && ownEnabled(list))
            return false;
    }
    return true;
}

// Valid indices are 1 to 20. While every enabled list has a choice, or the configuration has been
// read, a tick just enables or disables the slot's two lists. Ticking slot 1 also sets
// st.assg_byte_count to 40, which write1_Click needs to be non-zero.
void Form1::Check_Click(int index)
{
    if (index < 1 || index > 20)
        return;
    const int k = index;
    QCheckBox *box = Check[k];
    QComboBox *parameters = slotParameterList(k);
    QComboBox *types = slotTypeList(k);

    if (check_parameter_selected() || st.assg_config_read) {
        if (box->isChecked()) {
            parameters->setEnabled(true);
            types->setEnabled(true);
            if (k == 1)
                st.assg_byte_count = 40;
        } else {
            parameters->setEnabled(false);
            types->setEnabled(false);
        }
        return;
    }
    if (!st.read_process_done && box->isChecked()) {
        // One slot at a time before READ: the open list needs its choice.
        messages().show(kTitle, QStringLiteral("Select previous parameter before selecting next paramater"));
        box->setChecked(false);   // runs this handler again, which closes the lists
        promptSlotParameterList(k, QStringLiteral("Select Parameter"));
        types->setCurrentIndex(-1);
        const QSignalBlocker block(types);
        types->setEditText(QStringLiteral("Select Parameter Type 0x0000"));
        return;
    }
    if (!st.read_process_done && !box->isChecked()) {
        parameters->setEnabled(false);
        types->setEnabled(false);
    }
}

// Valid indices are 22 to 41, so index 22 is slot 1. Unless types come from a READ, a type pick
// refills the slot's parameters from that type's catalogue, shows the prompt and resets the value
// box to 0000.
void Form1::Combo_Click(int index)
{
    if (index < 22 || index > 41)
        return;
    const int k = index - 21;
    QComboBox *parameters = slotParameterList(k);
    QComboBox *types = slotTypeList(k);

    if (!st.para_type_by_read) {
        st.assg_match_mode = false;
        combo_assig_parameter(parameters, int16_t(types->currentIndex()));
        setSlotParameterText(k, kTypePickPrompt);
        slotValueBox(k)->setText(QStringLiteral("0000"));
    }
    // A pick while polling runs, after a READ has been applied, stops polling.
    if (cmdConnect->text() == QLatin1String("DISCONNECT") && st.combo_refill_gate) {
        cmdConnect_Click();
        st.assg_match_mode = false;
        fillTypeNames(types);
        setSlotParameterText(k, kTypePickPrompt);
    }
}

// Valid indices are 2 to 21, so index 2 is slot 1. Nothing happens unless the connect button reads
// DISCONNECT and the refill gate is set. In that case the button is pressed, and the parameters
// are refilled from the slot's current type.
void Form1::Combo_Change(int index)
{
    if (index < 2 || index > 21)
        return;
    const int k = index - 1;
    if (cmdConnect->text() != QLatin1String("DISCONNECT") || !st.combo_refill_gate)
        return;
    cmdConnect_Click();
    QComboBox *parameters = slotParameterList(k);
    {
        const QSignalBlocker block(parameters);
        parameters->clear();
        parameters->setEditText(QString());
    }
    st.assg_match_mode = false;
    combo_assig_parameter(parameters, int16_t(slotTypeList(k)->currentIndex()));
}
