/*
 * Carries one source text through parsing, analysis and .tm1 writing, and turns a loaded part
 * description into the flat device_info that the analysis reads. The parsed modules are analysed
 * in order against one shared diagnostics object, so an error in one module keeps the text of all
 * of them from being written. load_device_info has the form of a device provider: it loads the
 * full description, copies what is needed, with one pin_cell per pin, and gives the description
 * back.
 */
#include "parse/compile.h"

#include "parse/lexer.h"
#include "parse/parser.h"
#include "parse/tm1_writer.h"
#include "passlib/device_file.h"
#include "passlib/signature_fuses.h"

namespace parse {

compile_result compile_source(const std::string& file_name, std::string_view text, const device_provider& devices,
                              std::ostream* report, std::ostream* announce) {
    compile_result result;
    source_text source(file_name, text);
    diagnostics diag(source, report);
    try {
        std::vector<module_syntax> modules = parse_modules(source, diag);
        for (const module_syntax& m : modules) {
            if (announce && !m.name.text.empty()) *announce << "module " << m.name.text << "\n";
            result.modules.push_back(analyse_module(m, diag, devices));
        }
    } catch (const error_limit_reached&) {
    }
    // Taken after the catch, so reaching the error limit still returns the errors found so far,
    // with the modules whose analysis had finished before it.
    result.errors = diag.list();
    if (result.errors.empty()) {
        result.tm1 = tm1_header();
        for (const module_design& m : result.modules) result.tm1 += tm1_module(m);
    }
    return result;
}

namespace {

pin_cell cell_of(const passlib::pin_description& p) {
    using passlib::pin_kind;
    pin_cell c;
    switch (p.pin_kind) {
    case pin_kind::input:
    case pin_kind::clock_input: c.k = pin_cell::kind::input; break;
    case pin_kind::output: c.k = pin_cell::kind::output; break;
    case pin_kind::bidirectional:
    case pin_kind::feedback_select: c.k = pin_cell::kind::io; break;
    case pin_kind::clock:
    case pin_kind::clock_2: c.k = pin_cell::kind::clock; break;
    case pin_kind::enable: c.k = pin_cell::kind::output_enable; break;
    default: break;
    }
    // A pin without an output path leaves registered, feedback and enable at their defaults.
    if (!p.has_output) return c;
    const passlib::output_path& o = p.output_path;
    c.registered = o.storage.storage_kind != passlib::storage_kind::none;
    // A register is read through its feedback node, a combinatorial i/o
    // cell through its own column pair.
    c.feedback = c.registered ? o.storage.reg.pins[3] > 0 : p.has_input;
    switch (o.enable.kind) {
    case passlib::enable_kind::always: c.en = pin_cell::enable::always; break;
    case passlib::enable_kind::pin:
        c.en = pin_cell::enable::pin;
        c.enable_pin = o.enable.value;
        break;
    default: c.en = pin_cell::enable::term; break;
    }
    return c;
}

}  // namespace

device_info load_device_info(const std::string& part) {
    std::unique_ptr<passlib::device_description> d = passlib::load_device(part, passlib::device_form::full);
    device_info info;
    info.part_name = d->part_name;
    info.pins = d->pin_count;
    info.nodes = d->node_count;
    info.extra_columns = d->extra_columns;
    info.fuse_count = d->fuse_count;
    info.kind = d->kind;
    // Without a signature the default stays; the analysis reads a negative number as none.
    if (std::optional<int32_t> first = passlib::signature_first_fuse(*d)) info.signature_fuse = *first;
    // Pins count from 1, so pin n has its cell at index n - 1.
    for (int n = 1; n <= d->pin_count; ++n) info.cells.push_back(cell_of(d->pin(n)));
    passlib::release_device(d);
    return info;
}

}  // namespace parse
