// What the slot mapping decoder uses, over arbitrary registers and texts:
// each register's parameter type, its catalogue entry and the entry's own
// address, and the address-to-position maps of every family. Everything
// found lies inside its table and page.
#include "fuzz_check.h"
#include "slots/combo_address_maps.h"
#include "slots/para_type_catalogues.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The mapping as it arrives: registers high byte first.
    for (size_t i = 0; i + 1 < size; i += 2) {
        const int16_t reg = int16_t(uint16_t(data[i] << 8 | data[i + 1]));
        const int16_t type = slot_editor::paraTypeOfAddress(reg);
        FUZZ_CHECK(type >= 0 && type < slot_editor::kParaTypeCount);
        const QStringList &catalogue = slot_editor::para_type_catalogue(type);
        FUZZ_CHECK(catalogue.size() == slot_editor::kCatalogueSize[size_t(type)]);
        const int position = slot_editor::catalogueEntryWithAddress(type, reg);
        FUZZ_CHECK(position >= -1 && position < catalogue.size());
        if (position >= 0) {
            const auto address = slot_editor::itemAddress(catalogue[position]);
            FUZZ_CHECK(address && int16_t(*address) == reg, "entry %d of type %d for %d", position, type, reg);
        }
        FUZZ_CHECK(slot_editor::catalogueEntryWithAddress(type + slot_editor::kParaTypeCount, reg) == -1);

        for (const auto &table : slot_lists::comboAddressTables()) {
            for (const int u1 : {int(reg), int(uint16_t(reg)), int(data[i])}) {
                const slot_lists::ComboAddress found = table.lookup(u1);
                if (!found.found) {
                    FUZZ_CHECK(found.position == 0);
                    continue;
                }
                const auto entries = table.entries();
                FUZZ_CHECK(found.position >= 0, "%s(%d)", table.name, u1);
                FUZZ_CHECK(found.row >= 1 && found.row <= 255 && (found.column == 2 || found.column == 6 ||
                                                                  found.column == 10),
                           "%s(%d): row %d column %d", table.name, u1, found.row, found.column);
                bool listed = false;
                for (const auto &e : entries)
                    listed = listed || (e.address == u1 && e.position == found.position);
                FUZZ_CHECK(listed, "%s(%d) is no entry", table.name, u1);
            }
        }
    }
    // Any text as a slot's parameter text.
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto address = slot_editor::itemAddress(text))
        FUZZ_CHECK(text.contains(QLatin1String("0x")));
    return 0;
}
