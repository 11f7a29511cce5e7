// The poll procedures, the placement of replies on their pages and the
// mapped data mode of the 3x page.
#include "app/form1.h"
#include "link/address_tables.h"
#include "link/codecs.h"
#include "link/placement_tables.h"
#include "link/poll_tables.h"
#include "pages/page_layout.h"

#include <QComboBox>

using meter_link::PolledPage;

meter_link::PageFlags Form1::pageFlags() const
{
    meter_link::PageFlags f;
    f.poll_3x_page = st.poll_3x_page;
    f.poll_energy_page = st.poll_energy_page;
    f.poll_max_min_old_page = st.poll_max_min_old_page;
    f.poll_tariff_page = st.poll_tariff_page;
    f.poll_harmonics_page = st.poll_harmonics_page;
    f.poll_user_assignable_page = st.poll_user_assignable_page;
    return f;
}

QTreeWidget *Form1::pageList(PolledPage page) const
{
    switch (page) {
    case PolledPage::Page3x: return ListView1;
    case PolledPage::Energy: return ListView4;
    case PolledPage::MaxMinOld: return ListView5;
    case PolledPage::Tariff: return ListView6;
    case PolledPage::Harmonics: return ListView3;
    case PolledPage::UserAssignable: return nullptr;
    }
    return nullptr;
}

int Form1::poll_cycle_steps() const
{
    const auto branch = meter_link::pollTimerBranch(pageFlags());
    if (!branch)
        return 0;
    if (*branch == PolledPage::UserAssignable)
        return 1;   // one read carries every slot
    return int(meter_link::pollTable(*branch, st.meter_connected).size());
}

void Form1::advance_poll_step()
{
    const int steps = poll_cycle_steps();
    const int next = st.poll_step + 1;
    st.poll_step = uint8_t(steps > 0 && next > steps ? 1 : next);
}

void Form1::poll_page(PolledPage page)
{
    st.poll_reply_pending = true;
    const meter_link::PollStep *step = meter_link::pollStepAt(page, st.meter_connected, st.poll_step);
    if (!step)
        return;
    if (step->endOfCycle) {
        heartbeat();
        st.poll_step = 1;
        st.data_recieve = false;
        return;
    }
    st.display_column = step->column;
    st.display_row = step->firstRow;
    st.starting_address = step->start;
    st.length = step->count;
    // A page step reads the page's own registers, whatever holding read
    // went out before it and got no normal answer.
    st.use_holding_query = false;
    send_query(st.starting_address, st.length);
    if (step->heartbeat)
        heartbeat();
}

void Form1::user_assi_auto_polling()
{
    st.poll_reply_pending = true;
    st.length = meter_link::kSlotPollStoredLength;
    for (int k = 1; k <= meter_link::kSlotPollSlots; ++k) {
        st.starting_address = meter_link::slotAddressFromText(slotParameterList(k)->currentText());
        st.user_value_kind[k] = meter_link::slotValueKind(st.starting_address);
    }
    st.use_holding_query = true;
    send_query(meter_link::kSlotPollStart, meter_link::kSlotPollCount);
    heartbeat();
    st.poll_step = 1;
    st.use_holding_query = false;
    // The poll stays outstanding until its reply or its watchdog, as on
    // every other page: a reply is taken only for the request awaited.
}

void Form1::placeReply()
{
    const auto p = meter_link::replyPlacement(meter_link::placementPage(pageFlags()), st.meter_connected,
                                              st.poll_step);
    switch (p.action) {
    case meter_link::PlacementAction::Place:
        st.display_row = p.row;
        st.display_column = p.column;
        break;
    case meter_link::PlacementAction::PlaceRow:
        st.display_row = p.row;
        break;
    case meter_link::PlacementAction::ResetStep:
        st.poll_step = 1;
        break;
    case meter_link::PlacementAction::None:
        break;
    }
}

void Form1::placeMappedValues()
{
    const meter_link::AddressTable *table = meter_link::addressTableFor(st.meter_connected);
    if (table) {
        double row = 0;
        int column = 2;
        // The walk covers every cell of the family's table.
        for (int p = 0; p < table->keyCount; ++p) {
            st.mapped_cell_index = uint8_t(p);
            if (row < table->rowsPerColumn) {
                row += 1;
            } else {
                column += 4;
                row = 1;
            }
            const meter_link::RegisterCell cell = table->lookup(p);
            st.mapped_row = row;
            st.mapped_column = uint8_t(column);
            if (!cell.found)
                continue;
            st.mapped_cell_address = cell.address;
            st.display_row = cell.row;
            st.display_column = cell.column;
            // Only a cell that carries a parameter on the page shows a
            // value; the log gets a row for every position walked.
            if (!cellText(ListView1, cell.row, cell.column - 1).isEmpty()) {
                setCell(ListView1, cell.row, cell.column, QStringLiteral("-"));
                for (int k = 0; k < 20; ++k) {
                    if (st.mapped_cell_address == st.mapped_addresses[k]) {
                        setCell(ListView1, st.display_row, st.display_column,
                                wire::valueText(st.mapped_values[k]));
                        break;
                    }
                }
            }
            if (!st.log_closed)
                log_to_excel();
        }
    }
    st.mapped_cell_index = 0;
    st.mapped_count = 0;
    Timer1->setEnabled(false);
    Timer5->setEnabled(true);
}
