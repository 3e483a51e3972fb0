#include "vecgrade/jedec_reader.h"

#include <istream>

#include "passlib/jedec_fields.h"
#include "passlib/pass_framework.h"
#include "vecgrade/messages.h"

namespace vecgrade {

uint8_t jedec_applied_code(int c) {
    switch (c) {
    case '1': case 'H': return c_1;
    case '0': case 'L': return c_0;
    case 'C': return c_c;
    case 'P': return c_p;
    case 'K': return c_k;
    case 'Z': return c_z;
    default: return c_x;
    }
}

uint8_t jedec_expected_code(int c) {
    switch (c) {
    case 'Z': return c_z;
    case 'H': return c_h;
    case 'L': return c_l;
    default: return c_x;
    }
}

namespace {

// VECGRADE reads any tool's or programmer's file: text-file characters,
// VT a blank, only upper-case fields, nothing after the ETX, any fuse
// character but 0 blown. It warns of unknown fields, fuses past the part
// and a file cut short; the rest it reads on without a word.
const passlib::jedec_rules vecgrade_jedec_rules{
    .text_file_characters = true,
    .vertical_tab_separates = true,
    .lower_case_fields = false,
    .etx_ends_fields = true,
    .odd_value_blown = true,
    .cut_default_applies = false,
};

}  // namespace

jedec_contents read_jedec(std::istream& in, uint8_t* fuses, long fuse_count, vector_list& list) {
    const int pins = list.pins();
    passlib::jedec_handlers handlers;
    handlers.event = [](passlib::jedec_event e, int c) {
        switch (e) {
        case passlib::jedec_event::file_ends_before_etx: passlib::err() << text(msg::truncated_jedec); break;
        case passlib::jedec_event::unknown_field: passlib::err() << passlib::format_text(text(msg::illegal_field), c); break;
        case passlib::jedec_event::fuse_beyond_map: passlib::err() << text(msg::too_many_fuses); break;
        default: break;
        }
    };
    // A field shorter than the pin count leaves the remaining pins X.
    handlers.vector = [&](std::string_view cells) {
        uint8_t* row = list.append(list.count() + 1);
        for (std::size_t p = 0; p < static_cast<std::size_t>(pins) && p < cells.size(); ++p) {
            const int c = static_cast<unsigned char>(cells[p]);
            row[p] = pack(jedec_applied_code(c), jedec_expected_code(c));
        }
    };
    std::span<uint8_t> map(fuses, fuse_count > 0 ? static_cast<std::size_t>(fuse_count) : 0);
    passlib::jedec_file file = passlib::read_jedec_fields(in, map, vecgrade_jedec_rules, handlers);
    return {std::move(file.design_text)};
}

}  // namespace vecgrade
