#pragma once
// The main window's shared state: every variable the window's procedures
// hand to each other, with its start value. Flags are plain bools; the two
// byte flags keep their 255/0 values.
#include "link/frames.h"
#include "platform/spreadsheet.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

struct Form1State
{
    // Public variables (the dialogs reach these).
    bool connection_status = false;
    uint8_t length = 0;
    bool read_process_done = false;
    int16_t starting_address = 0;
    uint8_t ipaddress_check = 0;          // 255 valid, 0 invalid
    uint8_t combo_value = 0;
    bool write_4x_data = false;
    bool password_check_network = false;
    uint8_t I1 = 0, I2 = 0, I3 = 0, I4 = 0;
    int16_t address_4x = 0;
    bool data_recieve = false;            // a request awaits its reply
    int16_t meter_connected = 0;          // the meter type code; 0 = none chosen

    // Connection and request control.
    bool poll_enabled = false;
    bool poll_reply_pending = false;
    bool start_poll_on_reply = false;
    bool use_holding_query = false;
    bool read_holding = false;
    bool search_mode = false;
    bool set_packet_pending = false;
    bool text_reply_pending = false;
    bool send_failed = false;
    bool poll_error = false;
    bool connection_made = false;
    double decoded_double = 0;
    int32_t decoded_long = 0;
    uint8_t response_byte_count = 0;
    uint8_t response_cursor = 0;
    int16_t receive_index = 0;
    int16_t loop_index = 0;

    // Polling and page filling.
    uint8_t poll_step = 0;
    uint8_t display_row = 0;
    uint8_t display_column = 0;
    bool poll_3x_page = false;
    bool poll_max_min_old_page = false;
    bool poll_tariff_page = false;
    bool poll_harmonics_page = false;
    bool poll_energy_page = false;
    bool poll_user_assignable_page = false;
    bool blink_state = false;
    bool pages_pending = false;

    // "Mapped data" mode of the 3x page.
    std::array<double, 21> mapped_values{};
    uint8_t mapped_count = 0;
    std::array<int16_t, 21> mapped_addresses{};
    uint8_t mapped_cell_index = 0;
    int16_t mapped_cell_address = 0;
    double mapped_row = 0;
    uint8_t mapped_column = 0;

    // Holding-register settings.
    bool read_4x_pending = false;
    bool long_write_step1 = false;
    bool long_write_step2 = false;
    bool limit_read_pending = false;
    bool skip_success_message = false;
    uint8_t energy_digits = 0;
    uint8_t energy_output_mode = 0;
    int32_t start_count_limit = 0;
    int32_t overflow_count_limit = 0;
    int32_t long_value = 0;

    // User-assignable registers (index 1..20 = slot).
    std::array<uint8_t, 21> user_value_kind{};
    bool assg_read_requested = false;
    bool combo_refill_gate = false;
    bool para_type_by_read = false;
    bool assg_read_pending = false;
    bool assg_config_read = false;
    bool assg_match_mode = false;
    int16_t assg_read_address = 0;
    bool assg_write_pending = false;
    std::array<uint8_t, 21> assg_slot_marks{};
    uint8_t assg_frames_left = 0;
    uint8_t assg_bytes_left = 0;
    uint8_t assg_frame_bytes = 0;
    uint8_t assg_byte_count = 0;
    bool assg_first_in_frame = false;
    uint8_t assg_address_offset = 0;

    // Ethernet-module search and configuration.
    bool update_pending = false;
    bool read_net_params_pending = false;
    bool network_write_pending = false;
    bool search_restart_pending = false;
    // The requests of one UPDATE, each answered only by its own reply: the
    // password setting's read, the password's write, the block's write.
    std::optional<wire::RequestKey> password_read_request;
    std::optional<wire::RequestKey> password_write_request;
    std::optional<wire::RequestKey> network_write_request;
    uint8_t devices_found = 0;
    uint8_t network_read_index = 0;
    uint8_t octet_index = 0;
    int16_t part_index = 0;
    QStringList octets;
    QStringList reply_lines;
    QStringList device_lines;
    QString udp_reply_text;

    // Data log.
    std::shared_ptr<SpreadsheetApp> xl_app;
    std::shared_ptr<Workbook> xl_book;
    std::shared_ptr<Worksheet> xl_sheet;
    double log_row = 0;
    int32_t sheet_number = 0;
    int16_t query_number = 0;
    QDateTime log_start_time;
    int16_t log_minutes = 0;
    bool logging_active = false;
    uint8_t log_started = 0;              // 255 or 0
    bool log_closed = false;
    bool log_create_pending = false;
    bool log_location_edited = false;
    bool close_log_on_connect = false;
    bool rotation_guard = false;
    uint8_t rotation_ticks = 0;
    bool rotation_due = false;
    uint8_t log_cells_left = 0;

    // The last Modbus/TCP reply as received; only the first receive_count
    // bytes belong to it.
    std::array<uint8_t, 261> receive_buffer{};
    int receive_count = 0;
    // TCP bytes of a reply that has not arrived whole yet.
    QByteArray rx_gather;
    // The first read after CONNECT awaits its reply.
    bool first_read_pending = false;
    // The request whose reply is awaited; a reply that doesn't answer it is
    // dropped. Each request carries the next transaction identifier.
    std::optional<wire::RequestKey> outstanding_request;
    uint16_t last_transaction = 0;
};
