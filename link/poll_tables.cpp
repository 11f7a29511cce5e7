/*
 * Chooses the poll request table for a page and type code, looks up a numbered step in it, parses
 * a slot's register address from its list text, and picks the polling timer's branch and
 * intervals. pollStepAt goes through pollTable, which uses table3x for the 3x page. A code outside
 * the known families gives an empty span and therefore a null step.
 */
#include "link/poll_tables.h"

#include "link/poll_tables_other.h"
#include "link/poll_tables_vq450.h"

namespace meter_link {

namespace {

std::span<const PollStep> table3x(int typeCode)
{
    using namespace tables;
    // Codes of 80 and below, including 0 and negative codes, use the 40/80 table.
    if (typeCode <= 80)
        return kPoll3x_40_80;
    if (typeCode == 100 || typeCode == 120)
        return kPoll3x_100_120;
    if (typeCode == 140 || typeCode == 180)
        return kPoll3x_140_180;
    if (typeCode == 200 || typeCode == 220 || typeCode == 240)
        return kPoll3x_200_240;
    if (isVq450Family(typeCode))
        return kPoll3x_260_280;
    return {};
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::span<const PollStep> pollTable(PolledPage page, int typeCode)
{
    using namespace tables;
    const bool vq450 = isVq450Family(typeCode);
    switch (page) {
    case PolledPage::Page3x:
        return table3x(typeCode);
    case PolledPage::Energy:
        return vq450 ? std::span<const PollStep>(kPollEnergy_260_280) : kPollEnergy_other;
    case PolledPage::MaxMinOld:
        // Codes other than 260 and 280 read the min/max/old, tariff and harmonics pages with the
        // same kPollShared_other steps.
        return vq450 ? std::span<const PollStep>(kPollMaxMinOld_260_280) : kPollShared_other;
    case PolledPage::Tariff:
        return vq450 ? std::span<const PollStep>(kPollTariff_260_280) : kPollShared_other;
    case PolledPage::Harmonics:
        return vq450 ? std::span<const PollStep>(kPollHarmonics_260_280) : kPollShared_other;
    case PolledPage::UserAssignable:
        break;
    }
    return {};
}

const PollStep *pollStepAt(PolledPage page, int typeCode, int step)
{
    const auto table = pollTable(page, typeCode);
    // The unsigned comparison runs only after step < 1 has been ruled out, so a negative step
    // cannot wrap into a large index.
    if (step < 1 || static_cast<std::size_t>(step) > table.size())
        return nullptr;
    return &table[static_cast<std::size_t>(step) - 1];
}

std::int16_t slotAddressFromText(const QString &text)
{
    const QLatin1String marker("0x");
    const qsizetype from = text.indexOf(marker);
    if (from < 0)
        return 0;
    // The digit run stops at the next "0x". In "0x10x2" only the 1 is read, and the 0 of the
    // second marker is not taken as a digit.
    qsizetype to = text.indexOf(marker, from + 2);
    if (to < 0)
        to = text.size();
    std::uint32_t value = 0;
    for (qsizetype i = from + 2; i < to; ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            break;
        // Each digit shifts in four bits and the mask keeps sixteen. So "0x12345" yields 0x2345,
        // and "Frequency - 0x0046" yields 0x46, which is 70.
        value = ((value << 4) | static_cast<std::uint32_t>(digit)) & 0xFFFFu;
    }
    // A value of 0x8000 or more comes back negative.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

std::optional<PolledPage> pollTimerBranch(const PageFlags &f)
{
    if (f.poll_energy_page)
        return PolledPage::Energy;
    if (f.poll_harmonics_page)
        return PolledPage::Harmonics;
    if (f.poll_max_min_old_page)
        return PolledPage::MaxMinOld;
    if (f.poll_user_assignable_page)
        return PolledPage::UserAssignable;
    if (f.poll_tariff_page)
        return PolledPage::Tariff;
    if (f.poll_3x_page)
        return PolledPage::Page3x;
    return std::nullopt;
}

// No branch and the slot branch both use 500 ms and 13000 ms. Tariff ticks every 100 ms with a
// 10000 ms watchdog, and the other four pages use 150 ms and 13000 ms.
PollTiming pollTiming(std::optional<PolledPage> branch)
{
    if (!branch)
        return {500, 13000};
    switch (*branch) {
    case PolledPage::UserAssignable:
        return {500, 13000};
    case PolledPage::Tariff:
        return {100, 10000};
    case PolledPage::Energy:
    case PolledPage::Harmonics:
    case PolledPage::MaxMinOld:
    case PolledPage::Page3x:
        break;
    }
    return {150, 13000};
}

} // namespace meter_link
