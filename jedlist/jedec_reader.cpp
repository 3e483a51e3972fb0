#include "jedlist/jedec_reader.h"

#include "jedlist/messages.h"
#include "passlib/jedec_fields.h"
#include "passlib/pass_framework.h"

namespace jedlist {

namespace {

// JEDLIST reads a file strictly where a wrong fuse would give a wrong chart:
// no text-file characters (NUL and CR separate, VT does not), lower-case
// fields, fields after the ETX read on, an odd fuse character an error, an
// F field cut by the end still a default. The rest of the reading is the
// shared one.
const passlib::jedec_rules jedlist_jedec_rules{
    .text_file_characters = false,
    .vertical_tab_separates = false,
    .lower_case_fields = true,
    .etx_ends_fields = false,
    .odd_value_blown = false,
    .cut_default_applies = true,
};

void end_or_warn(passlib::jedec_event e, int c) {
    using passlib::jedec_event;
    switch (e) {
    case jedec_event::default_after_fuses: input_error(text::default_after_fuses);
    case jedec_event::fuse_beyond_map: input_error(text::fuse_beyond_part);
    case jedec_event::odd_fuse_character: input_error(passlib::format_text(text::unrecognized_character, c));
    case jedec_event::missing_star: input_error(text::missing_star);
    case jedec_event::unknown_field:
        input_error(passlib::format_text(text::field_character, c, c) + passlib::format_text(text::unrecognized_field, c));
    case jedec_event::fuse_count_differs: passlib::err() << text::fuse_count_differs; break;
    case jedec_event::fuses_missing: passlib::err() << text::short_fuse_information; break;
    case jedec_event::file_ends_before_etx: break;
    }
}

}  // namespace

fuse_map read_jedec(std::istream& in, int highest_fuse) {
    std::vector<uint8_t> fuses(static_cast<std::size_t>(highest_fuse) + 1, passlib::jedec_intact);
    passlib::jedec_handlers handlers;
    handlers.event = end_or_warn;
    passlib::read_jedec_fields(in, fuses, jedlist_jedec_rules, handlers);
    fuse_map map;
    map.fuses.reserve(fuses.size());
    for (uint8_t f : fuses) map.fuses.push_back(f == passlib::jedec_blown ? 1 : 0);
    return map;
}

}  // namespace jedlist
