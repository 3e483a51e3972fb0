/*
 * Drives one ARRAYGEN run over a .tm3 stream: the header is checked and rewritten, then each
 * module is walked, and each device section in it becomes a fuse map or PROM memory that ends up
 * in a JEDEC or hex file. The same reader passes the input text on to the output, so its copy,
 * quiet and hold modes decide where generated blocks land among the copied records. A section may
 * read one record too far to learn where it ends, and that record goes back to the walk through
 * pending_. Options are copied per module, so one module's flags do not reach the next.
 */
#include "arraygen/driver.h"

#include <memory>
#include <optional>
#include <string>

#include "arraygen/fuse_map.h"
#include "arraygen/hex_writer.h"
#include "arraygen/jedec_writer.h"
#include "arraygen/messages.h"
#include "arraygen/options.h"
#include "arraygen/out_blocks.h"
#include "arraygen/prom_map.h"
#include "arraygen/tm3_reader.h"
#include "arraygen/vector_fields.h"
#include "passlib/device_file.h"
#include "passlib/token_stream.h"
#include "passlib/pass_framework.h"

namespace arraygen {

namespace {

const std::string& notice() {
    static const std::string text = std::string(passlib::notice_line) + "\n";
    return text;
}

// The header: the pass set is rewritten with ARRAYGEN's bit, the rest is
// copied.
void read_header(tm3_reader& r) {
    r.set_mode(tm3_reader::mode::copy);
    r.next();
    r.skip_white();
    // An optional quoted string may stand before the "P". The end of input has to be tested inside
    // the loop, because the closing quote would then never come.
    if (r.current() == '"') {
        r.next();
        while (r.current() != '"') {
            if (r.current() == eof_char) not_produced_by("REDUCE");
            r.next();
        }
        r.next();
        r.skip_white();
    }
    if (r.current() != 'P') not_produced_by("REDUCE");
    r.next();
    // Quiet mode keeps the old number out of the output, where the rewritten one takes its place;
    // copying resumes after the semicolon. A set of 7 contains 4 and lacks 8, so it is accepted
    // and goes out as "f;", while 3 or c ends in an error.
    r.set_mode(tm3_reader::mode::quiet);
    r.skip_white();
    if (r.current() == eof_char || !passlib::is_hex_digit(r.current())) not_produced_by("REDUCE");
    unsigned set = r.read_hex16();
    passlib::put_text(passlib::format_text("%x;", set | 8u));
    if (!(set & 4u) || (set & 8u)) not_produced_by("REDUCE");
    r.skip_white();
    if (r.current() != ';') intermediate(449);
    r.next();
    r.set_mode(tm3_reader::mode::copy);
    r.skip_white();
    if (r.current() != 'V') intermediate(450);
    r.next();
    if (r.read_hex16() != passlib::chain_release) not_produced_by("VOLM 2.0x");
    r.skip_white();
    if (r.current() != ';') intermediate(451);
    r.next();
}

struct record_head {
    int letter = 0;  // 'B', 'X', 'T' or '$'
    unsigned ref = 0;
};

// Takes the record's letter and, except after "$", its symbol reference. For "$" the ref stays 0,
// which is also a possible symbol index, so test the letter before using ref.
record_head read_record_head(tm3_reader& r, unsigned count) {
    r.skip_white();
    record_head h;
    h.letter = r.current();
    switch (h.letter) {
    case '$': r.next(); return h;
    case 'B':
    case 'X':
    case 'T':
        r.next();
        h.ref = r.read_reference(count);
        return h;
    case 'S':
    case 'F':
    case 'C':
    case 'A': intermediate(416);
    case eof_char: intermediate(446);
    default: intermediate(417);
    }
}

// One instance serves one module: symbols_, title_ and handled_ are filled as the walk goes on and
// are not reset, so each module needs a new object.
class module_walk {
public:
    module_walk(tm3_reader& r, const arraygen_options& command_line) : r_(r), options_(command_line) {}
    void run();

private:
    void device_section(record_head head);
    // Ends a hold. The held text is written before copying resumes, which keeps the output in
    // input order; blocks that belong in front of the held record must be written before this
    // call.
    void flush_held() {
        write_out_text(r_.take_held());
        r_.set_mode(tm3_reader::mode::copy);
    }
    // Reads the next record head, keeping it back until it is known whether
    // blocks go in front of it.
    record_head next_head() {
        r_.set_mode(tm3_reader::mode::hold);
        return read_record_head(r_, count());
    }
    unsigned count() const { return static_cast<unsigned>(symbols_.entries.size()); }
    void read_vectors(device_map& m, jedec_writer* jedec);

    tm3_reader& r_;
    arraygen_options options_;
    symbol_table symbols_;
    std::optional<std::string> title_;
    // Symbol indexes of the devices already processed; a second section for one of them ends in
    // error 418.
    std::vector<unsigned> handled_;
    // A record that device_section read but did not use. Its text is still held while it waits
    // here, so run takes it from here instead of calling next_head, and flushes it at the right
    // moment.
    std::optional<record_head> pending_;
};

void module_walk::run() {
    r_.next();  // past "M"
    r_.skip_white();
    while (r_.current() == 'F') {
        r_.next();
        r_.skip_white();
        if (r_.current() != 'D') intermediate(435);
        r_.next();
        // The flag changes this module's own copy of the options. The echo is set again at once,
        // since the flag may have switched it for the text that follows.
        apply_flag(options_, r_.read_counted(436));
        r_.set_echo(options_.echo_input);
        r_.skip_white();
    }
    if (r_.current() == 'D') {
        r_.next();
        title_ = r_.read_counted(436);
        r_.skip_white();
    }
    // A module without a symbol table has nothing to map, so only its closing "$" is accepted
    // here.
    if (r_.current() != 'S') {
        if (r_.current() != '$') intermediate(446);
        r_.next();
        return;
    }
    read_symbol_table(r_, symbols_);
    if (symbols_.module_entry >= 0)
        passlib::err() << "module " << symbols_.entries[static_cast<std::size_t>(symbols_.module_entry)].name << "\n";
    r_.skip_white();
    while (r_.current() == 'A') {
        r_.skip_until('$');
        r_.skip_white();
    }
    for (;;) {
        record_head head;
        if (pending_) {
            head = *pending_;
            pending_.reset();
        } else {
            head = next_head();
        }
        if (head.letter == '$') {
            flush_held();
            break;
        }
        // A section that starts with its T block gets its J and U blocks in
        // front of the T block, which stays held until then.
        if (head.letter != 'T') flush_held();
        device_section(head);
    }
}

// Reads as far as the "$" of the T block and leaves it for the caller. For a PROM, jedec is null:
// the vectors are skipped, but a note is still read by its count and then dropped.
void module_walk::read_vectors(device_map& m, jedec_writer* jedec) {
    const passlib::device_description& d = m.dev;
    int columns = d.pin_count + d.extra_columns;
    for (;;) {
        r_.skip_white();
        if (r_.current() == '$') return;
        if (r_.current() == eof_char) intermediate(403);
        if (r_.current() == 'D') {
            r_.next();
            std::string comment = r_.read_counted(434);
            if (jedec) jedec->write_note(comment);
            continue;
        }
        if (!jedec) {
            r_.skip_until(';');
            continue;
        }
        std::string chars;
        for (;;) {
            r_.skip_white();
            int c = r_.current();
            if (c == ';' || c == '$' || c == eof_char) break;
            chars.push_back(static_cast<char>(c));
            if (static_cast<int>(chars.size()) > 2 * columns + 1) intermediate(428);
            r_.next();
        }
        // A "-" may separate the two halves. With 20 columns a vector has 40 characters, or 41
        // with the "-" at index 20, which is removed before the length is tested; 41 characters
        // without it there end in error 428.
        if (static_cast<int>(chars.size()) == 2 * columns + 1 && chars[static_cast<std::size_t>(columns)] == '-')
            chars.erase(static_cast<std::size_t>(columns), 1);
        if (r_.current() != ';' || static_cast<int>(chars.size()) != 2 * columns) intermediate(428);
        r_.next();
        jedec->write_vector(jedec_vector(d, chars.substr(0, static_cast<std::size_t>(columns)),
                                         chars.substr(static_cast<std::size_t>(columns))));
    }
}

// Handles one device from its first record to its last. After a B record come the C block and
// perhaps an X block of the same device; a section that starts with X or T has no equations, so
// its fuse map is merely completed. On each path the J and U blocks are written once, after any
// statements have been applied.
void module_walk::device_section(record_head head) {
    const symbol& ds = symbols_.entries[head.ref];
    passlib::err() << "_device " << ds.name << "\n";
    for (unsigned h : handled_)
        if (h == head.ref) intermediate(418);
    if (ds.kind != 3) intermediate(419);
    handled_.push_back(head.ref);

    std::unique_ptr<passlib::device_description> dev = passlib::load_device(ds.part_name);
    bool prom = dev->kind == 'R';
    if (dev->kind != 'P' && dev->kind != 'F' && !prom) internal(430);
    device_map m(*dev, options_, head.ref, symbols_);
    std::string base = prefix_path(options_.jedec_prefix) + passlib::lower_case(ds.name);
    // A device named like a file of the run (a link from its JEDEC name to the
    // .tm3, or a -J prefix that reaches the .out) must not be written over.
    auto guard = [](const std::string& path) {
        const passlib::pass_files& f = passlib::state().files;
        if (passlib::same_file(path, f.input_name) || passlib::same_file(path, f.output_name))
            passlib::command_line_error(4);
        if (f.listing_given && passlib::same_file(path, f.listing_name)) passlib::command_line_error(7);
    };

    std::unique_ptr<jedec_writer> jedec;
    std::unique_ptr<hex_file> hex;
    prom_memory mem;
    if (prom) {
        if (options_.output_type == 0) fatal(m_prom_not_jedec);
        start_prom(m, mem);
        guard(base + hex_extension(options_.output_type));
        hex = std::make_unique<hex_file>(base + hex_extension(options_.output_type));
    } else if (options_.output_type == 0) {
        guard(base + ".jed");
        jedec = std::make_unique<jedec_writer>(base + ".jed", options_.checksum, options_.echo_jedec);
        // The writer is handed the address of a flag inside m. Since m is declared before jedec,
        // it is destroyed after it; keep that order.
        jedec->set_blocked(&m.logical_error);
        jedec->write_head(dev->part_name, passlib::date_stamp(), title_ ? &*title_ : nullptr, dev->pin_count,
                          dev->fuse_count);
    }

    // For a fuse map this must run after complete_map, so that an explicit statement wins over the
    // value that completion chose.
    auto statements = [&] {
        if (prom) apply_prom_statements(r_, m, mem);
        else apply_fuse_statements(r_, m);
        r_.next();  // past the X block's "$"
    };
    auto write_blocks = [&] {
        write_out_text(prom ? prom_j_block(m, mem) : pal_j_block(m));
        write_out_text(u_block(head.ref, m.outputs));
        if (prom) {
            hex->write(hex_file_text(mem, options_.output_type));
        } else {
            // With another output type no JEDEC writer was created, so this error has to come
            // before the calls through jedec below.
            if (options_.output_type != 0) fatal(m_pal_not_jedec);
            if (m.security) jedec->write_security();
            jedec->write_fuses(*dev, m.fuses);
        }
    };

    std::optional<record_head> after;
    if (head.letter == 'B') {
        r_.skip_until('$');
        r_.skip_white();
        if (r_.current() != 'C') intermediate(420);
        if (prom) map_prom_block(r_, m, mem);
        else map_c_block(r_, m);
        if (!prom) complete_map(m);
        r_.next();  // past the C block's "$"
        record_head h = next_head();
        // An X record is flushed before its statements are read, which puts the J and U blocks
        // behind the X block.
        if (h.letter == 'X') {
            if (h.ref != head.ref) intermediate(455);
            flush_held();
            statements();
            write_blocks();
        } else {
            // The white space and the record after the C block go behind
            // the inserted blocks.
            write_blocks();
            after = h;
        }
    } else if (head.letter == 'X') {
        if (!prom) complete_map(m);
        statements();
        write_blocks();
    } else {
        if (!prom) complete_map(m);
        write_blocks();
        flush_held();
        after = head;
    }
    // After an X block nothing has been read ahead yet, so the next record is fetched here to see
    // whether it is this device's T block.
    if (!after) after = next_head();
    if (after->letter == 'T' && after->ref == head.ref) {
        flush_held();
        read_vectors(m, jedec.get());
        r_.next();  // past the T block's "$"
        after.reset();
    }
    pending_ = after;

    if (jedec) {
        jedec->write_tail();
        jedec->close();
    }
    if (hex) hex->close();
    if (!prom && !run_had_logical_error() && m.rows_total() > 0)
        passlib::err() << passlib::format_text(" %d of %d terms used\n", m.rows_used(), m.rows_total());
}

}  // namespace

int run(int argc, const char* const* argv) {
    // The error state and the logical sink live outside this function, so they are reset for a
    // caller that runs it more than once in a process.
    clear_run_errors();
    set_logical_sink(nullptr);
    uint32_t start = passlib::time_of_day();
    passlib::write_banner("ARRAYGEN", version, notice().c_str());
    passlib::state().usage_text = usage_text;
    passlib::parse_command_line(argc, argv, ".tm3", ".out", passlib::command_form::full);
    arraygen_options options = options_from_command_line();
    int base_count = passlib::alloc_count();
    {
        // The reader lives in an inner scope so that it is gone before the allocation count is
        // compared. A counted object made after base_count was taken and still alive then ends the
        // run in error 443.
        tm3_reader r(*passlib::state().files.input);
        r.set_echo(options.echo_input);
        read_header(r);
        for (;;) {
            r.set_echo(options.echo_input);
            r.skip_white();
            if (r.current() == eof_char) break;
            if (r.current() != 'M') intermediate(401);
            module_walk(r, options).run();
        }
    }
    passlib::close_output();
    if (passlib::alloc_count() != base_count) {
        passlib::err() << passlib::format_text("Unfreed count is %d\n", passlib::alloc_count() - base_count);
        internal(443);
    }
    if (!run_had_logical_error())
        passlib::err() << passlib::format_text("ARRAYGEN complete.  Time: %ld seconds\n",
                                               passlib::elapsed_seconds(start, passlib::time_of_day()));
    return run_had_logical_error() ? 1 : 0;
}

}  // namespace arraygen
