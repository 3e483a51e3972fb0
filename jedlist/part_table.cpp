/*
 * Gathers the part programs, each defined in its own source file, into one table of pointers that
 * is searched by exact name.
 */
#include "jedlist/part_table.h"

namespace jedlist {

namespace parts_data {
// A new part needs a declaration here and an entry in the table below; the count then follows from
// the array size.
extern const part_program p82s100, p82s103, p82s105, p82s151, p82s153, p82s155, p82s157, p82s159, p82s161,
    p82s162, p82s163, p82s167, pl839;
}

namespace {

const part_program* const table[] = {
    &parts_data::p82s100, &parts_data::p82s103, &parts_data::p82s105, &parts_data::p82s151,
    &parts_data::p82s153, &parts_data::p82s155, &parts_data::p82s157, &parts_data::p82s159,
    &parts_data::p82s161, &parts_data::p82s162, &parts_data::p82s163, &parts_data::p82s167,
    &parts_data::pl839,
};

}  // namespace

const part_program* const* parts(std::size_t& count) {
    count = sizeof table / sizeof table[0];
    return table;
}

const part_program* find_part(std::string_view name) {
    for (const part_program* p : table)
        if (name == p->name) return p;
    return nullptr;
}

}  // namespace jedlist
