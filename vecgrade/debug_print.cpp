/*
 * Prints a run's working data as text: fuse rows, vectors and fault marks, each to the stream the
 * caller passes. The functions only read their arguments and keep no state between calls.
 * device_job::process calls them between its steps, so the same fault table can be shown as
 * created, after grading and after generation.
 */
#include "vecgrade/debug_print.h"

#include <ostream>

#include "vecgrade/messages.h"
#include "vecgrade/test_model.h"

namespace vecgrade {

void write_debug_letters(std::ostream& o) {
    static const char* const rows[] = {
        " n\tprint fuse map after reading\n",
        " o\tprint users vectors\n",
        " p\tprint generated vectors\n",
        " q\tprint fault table (after creation)\n",
        " r\tprint fault table (after coverage)\n",
        " s\tprint fault table (after generation)\n",
        " t\tprint term information while covering\n",
        " u\tprint pattern-to-vector information\n",
        " v\tprint which pin fails in simulation\n",
        " w\tprint BitPattern and ANDin after simulation\n",
        " x\tprint information while simulating (lots)\n",
    };
    for (const char* row : rows) o << row;
}

void write_fuse_map(std::ostream& o, const passlib::device_description& device, const uint8_t* fuses) {
    o << "*** Fuse Map ***\n";
    for (const passlib::fuse_array& a : device.arrays) {
        // A row length of zero or less becomes 1, because the outer loop steps by it and would
        // otherwise never end.
        long row = a.row_length > 0 ? a.row_length : 1;
        for (long first = a.first_fuse; first <= a.last_fuse; first += row) {
            o << passlib::format_text("%4ld: ", first);
            // Bounded by the array's last fuse and by fuse_count, so a short last row reads
            // nothing beyond either.
            for (long f = first; f < first + row && f <= a.last_fuse && f < device.fuse_count; ++f)
                o << (fuses[f] ? 'X' : '-');
            o << "\n";
        }
    }
}

void write_vectors(std::ostream& o, const char* title, const vector_list& list, const test_model& model) {
    o << "*** " << title << " Vectors ***\n";
    for (int v = 0; v < list.count(); ++v) {
        const uint8_t* row = list.row(v);
        o << passlib::format_text("%3d: ", list.number(v));
        // The index is tested against the model's pin count before pin(p) is read; a pin of type 0
        // prints N on both sides of the arrow.
        for (int p = 0; p < list.pins(); ++p)
            o << (p < model.pins() && model.pin(p).type == 0 ? 'N' : value_char(applied(row[p])));
        o << " -> ";
        for (int p = 0; p < list.pins(); ++p)
            o << (p < model.pins() && model.pin(p).type == 0 ? 'N' : value_char(expected(row[p])));
        o << "\n";
    }
}

}  // namespace vecgrade

#include "vecgrade/fault_table.h"

namespace vecgrade {

void write_fault_table(std::ostream& o, const char* title, const fault_table& faults, const test_model& model) {
    o << "*** " << title << " Faults ***\n";
    auto mark = [](int32_t e) { return e < 0 ? '-' : e == 0 ? '#' : '0'; };
    const int columns = model.columns();
    // Each row covers one term's columns, stuck-at-0 marks first. With 32 columns and 70 slots,
    // rows start at 0, 32 and 64, and the last has 6 marks per side.
    for (int first = 0; first < faults.slots(); first += columns) {
        o << passlib::format_text("%4d: ", first);
        for (int c = 0; c < columns && first + c < faults.slots(); ++c) o << mark(faults.sa0[static_cast<std::size_t>(first + c)]);
        o << " ";
        for (int c = 0; c < columns && first + c < faults.slots(); ++c) o << mark(faults.sa1[static_cast<std::size_t>(first + c)]);
        o << "\n";
    }
}

}  // namespace vecgrade
