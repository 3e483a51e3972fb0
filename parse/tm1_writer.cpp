/*
 * Turns a checked module into token text, built up in one string and returned to the caller. The
 * symbol table comes first, and the records after it refer to symbols by table_index, so those
 * indices must agree with the order of m.table. Equations pass through write_expression, which
 * walks the resolved tree and adds parentheses by operator strength. Records are grouped by
 * device, and a device with nothing to say in a record kind gets no record of that kind.
 */
#include "parse/tm1_writer.h"

#include <cstdio>

#include "passlib/token_stream.h"

namespace parse {

namespace {

std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%x", v);
    return b;
}

// Binding strength of an operator in the stream; higher binds tighter.
int strength(const rnode& r) {
    if (r.k == rnode::kind::binary) {
        switch (passlib::class_of(r.op)) {
        case passlib::op_class::multiplicative: return 3;
        case passlib::op_class::additive: return 2;
        default: return 1;
        }
    }
    // Signals, constants, sets and unary expressions rank above the binary operators, so as
    // operands of one they are written without parentheses.
    return 4;
}

void write_expression(const module_design& m, const rnode& r, std::string& out) {
    switch (r.k) {
    case rnode::kind::signal:
        out += passlib::reference_text(static_cast<unsigned>(m.symbols[static_cast<std::size_t>(r.symbol)].table_index));
        return;
    case rnode::kind::constant: out += passlib::constant_text(r.value); return;
    case rnode::kind::dont_care:
    // Special values get the same text as don't-cares, so a reader of the stream cannot tell the
    // two apart.
    case rnode::kind::special: out += passlib::dont_care_text(); return;
    case rnode::kind::set:
        out += '[';
        for (std::size_t i = 0; i < r.items.size(); ++i) {
            if (i) out += ',';
            write_expression(m, r.items[i], out);
        }
        out += ']';
        return;
    case rnode::kind::unary: {
        out += passlib::operator_text(r.op);
        const rnode& a = r.items[0];
        // Without the parentheses the unary operator would apply to the left operand alone, not to
        // the whole binary expression.
        bool group = a.k == rnode::kind::binary;
        if (group) out += '(';
        write_expression(m, a, out);
        if (group) out += ')';
        return;
    }
    case rnode::kind::binary: {
        // Operators of one class group from the left, so only a right
        // operand of the same strength needs parentheses.
        const rnode& a = r.items[0];
        const rnode& b = r.items[1];
        // With two operators of strength 2, a left operand is written bare (2 < 2 is false) and a
        // right operand is grouped (2 <= 2). A strength 3 operand inside a strength 2 operator
        // needs no parentheses on either side.
        bool group_a = strength(a) < strength(r);
        bool group_b = strength(b) <= strength(r);
        if (group_a) out += '(';
        write_expression(m, a, out);
        if (group_a) out += ')';
        out += passlib::operator_text(r.op);
        if (group_b) out += '(';
        write_expression(m, b, out);
        if (group_b) out += ')';
        return;
    }
    }
}

void write_record_head(std::string& out, char letter, const module_design& m, int device) {
    out += letter;
    out += passlib::reference_text(static_cast<unsigned>(m.symbols[static_cast<std::size_t>(device)].table_index));
    out += '\n';
}

// The signature as fuse statements, one per byte (the byte's most
// significant bit on its first fuse), and the security fuse as "G1;".
std::string part_option_lines(const symbol& device) {
    std::string out;
    for (std::size_t k = 0; k < device.signature.size(); ++k) {
        // Eight consecutive fuses belong to each byte. With a signature fuse of 100, byte 1 starts
        // at 108 and runs to 115, written in hex as 6c to 73.
        uint32_t first = static_cast<uint32_t>(device.info.signature_fuse) + 8u * static_cast<uint32_t>(k);
        for (uint32_t f = first; f < first + 8; ++f) out += (f == first ? "" : ",") + hex(f);
        out += ":" + hex(device.signature[k]) + ";\n";
    }
    if (device.security) out += "G1;\n";
    return out;
}

}  // namespace

std::string tm1_header() { return "P1;\nV" + hex(passlib::chain_release) + ";\n"; }

std::string expression_text(const module_design& m, const rnode& r) {
    std::string out;
    write_expression(m, r, out);
    return out;
}

std::string tm1_module(const module_design& m) {
    std::string out = "M\n";
    for (const std::string& f : m.flags) out += "F" + passlib::counted_text(f) + "\n";
    if (m.title) out += passlib::counted_text(*m.title) + "\n";

    // The extra one counts the kind-5 entry holding the module name. A reader takes exactly this
    // many entries, so the count must change with whatever the loop below writes.
    out += "S" + hex(static_cast<uint32_t>(m.table.size() + 1)) + ";\n";
    out += "5" + m.name + ";\n";
    for (int id : m.table) {
        const symbol& s = m.symbols[static_cast<std::size_t>(id)];
        if (s.k == symbol::kind::device) {
            const std::string& part = s.description.empty() ? s.part : s.description;
            out += "3" + part + " " + s.name + ";\n";
        } else {
            const symbol& dev = m.symbols[static_cast<std::size_t>(s.device)];
            out += (s.k == symbol::kind::node ? "2" : "1") + hex(static_cast<uint32_t>(s.number)) + " " +
                   passlib::reference_text(static_cast<unsigned>(dev.table_index)) + " " + hex(s.attributes) + " " +
                   s.name + ";\n";
        }
    }
    // Every "$" is followed by a line break: the readers step over one
    // character after each record.
    out += "$\n";

    for (int device : m.devices()) {
        bool any = false;
        for (const equation_design& e : m.equations) {
            if (e.device != device) continue;
            // The heading waits for the first equation of the device, so a device without
            // equations leaves no empty A record.
            if (!any) write_record_head(out, 'A', m, device);
            any = true;
            if (e.enable) out += passlib::operator_text(passlib::op_enable);
            write_expression(m, e.target, out);
            out += e.registered ? ':' : '=';
            write_expression(m, e.value, out);
            out += ";\n";
        }
        if (any) out += "$\n";
        // The signature and the security fuse open the device's first X
        // record, so that a fuse statement of the design still has the last
        // word on single fuses.
        std::string part_options = part_option_lines(m.symbols[static_cast<std::size_t>(device)]);
        for (const fuse_block_design& b : m.fuses) {
            if (b.device != device || b.statements.empty()) continue;
            write_record_head(out, 'X', m, device);
            out += part_options;
            // Clearing the text keeps later fuse blocks of the device from repeating it, and tells
            // the code after the loop that it has been written. If no block took it, it gets an X
            // record of its own.
            part_options.clear();
            for (const fuse_design& f : b.statements) {
                for (std::size_t i = 0; i < f.fuses.size(); ++i) {
                    if (i) out += ',';
                    out += hex(f.fuses[i]);
                }
                out += ":" + hex(f.value) + ";\n";
            }
            out += "$\n";
        }
        if (!part_options.empty()) {
            write_record_head(out, 'X', m, device);
            out += part_options + "$\n";
        }
        for (const vector_design& v : m.vectors) {
            if (v.device != device || v.items.empty()) continue;
            write_record_head(out, 'T', m, device);
            std::size_t next = 0;  // the next vector's first character in v.cells
            for (const vector_design::item& item : v.items) {
                if (item.comment >= 0) {
                    out += passlib::counted_text(v.comments[static_cast<std::size_t>(item.comment)]) + "\n";
                    continue;
                }
                // The cells of all vectors lie end to end, v.width characters apiece, and comments
                // take up none of them. With width 20 and the items vector, comment, vector, the
                // two vectors start at 0 and 20.
                out.append(v.cells, next, v.width);
                out += ";\n";
                next += v.width;
            }
            out += "$\n";
        }
    }
    // This last "$" stands where a record letter would be, which is how tm1_scan recognises the
    // end of the module.
    out += "$\n";
    return out;
}

}  // namespace parse
