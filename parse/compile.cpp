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
        std::vector<token> tokens = tokenize(source, diag);
        std::vector<module_syntax> modules = parse_modules(tokens, diag);
        for (const module_syntax& m : modules) {
            if (announce && !m.name.text.empty()) *announce << "module " << m.name.text << "\n";
            result.modules.push_back(analyse_module(m, diag, devices));
        }
    } catch (const error_limit_reached&) {
    }
    result.errors = diag.list();
    if (result.errors.empty()) {
        result.tm1 = tm1_header();
        for (const module_design& m : result.modules) result.tm1 += tm1_module(m);
    }
    return result;
}

device_info load_device_info(const std::string& part) {
    std::unique_ptr<passlib::device_description> d = passlib::load_device(part, passlib::device_form::full);
    device_info info;
    info.part_name = d->part_name;
    info.pins = d->pin_count;
    info.nodes = d->node_count;
    info.extra_columns = d->extra_columns;
    info.fuse_count = d->fuse_count;
    info.kind = d->kind;
    if (std::optional<int32_t> first = passlib::signature_first_fuse(*d)) info.signature_fuse = *first;
    passlib::release_device(d);
    return info;
}

}  // namespace parse
