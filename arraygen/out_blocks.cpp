/*
 * Builds the J and U blocks as strings, with fuse data packed into sparse hex records, and writes
 * text to the output stream, where a failed write is fatal.
 */
#include "arraygen/out_blocks.h"

#include "passlib/pass_framework.h"

namespace arraygen {

void write_out_text(const std::string& text) {
    std::ostream& o = passlib::out();
    o.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!o) fatal(m_write_output);
}

std::string r_records(int64_t count, const std::function<int(int64_t)>& bit) {
    std::string text;
    unsigned word = 0;
    int64_t start = 0;
    int filled = 0;
    auto emit = [&] {
        // An all-zero word gets no record; each record carries its own start fuse, so gaps lose
        // nothing.
        if (word != 0) text += passlib::format_text("R%lx,%x:%04X;\n", static_cast<unsigned long>(start), 16u, word);
    };
    for (int64_t n = 0; n < count; ++n) {
        word = ((word << 1) | static_cast<unsigned>(bit(n) & 1)) & 0xffffu;
        if (++filled == 16) {
            emit();
            start += 16;
            word = 0;
            filled = 0;
        }
    }
    if (filled > 0 && word != 0) {
        // Left-aligns a short last word so its first fuse stays in the top bit: with 20 fuses and
        // only fuse 16 intact, 8 becomes 8000, giving "R10,10:8000;".
        word <<= (16 - filled);
        emit();
    }
    return text;
}

std::string pal_j_block(const device_map& m) {
    std::string text = passlib::format_text("\nJP%x %x,%x;\n", m.device_symbol, static_cast<unsigned>(m.rows_used()),
                                            static_cast<unsigned>(m.rows_total()));
    // Any state other than intact is written as 0.
    text += r_records(static_cast<int64_t>(m.fuses.size()),
                      [&](int64_t n) { return m.fuses[static_cast<std::size_t>(n)] == intact ? 1 : 0; });
    text += "$";
    return text;
}

std::string u_block(unsigned device_symbol, const std::vector<output_entry>& outputs) {
    std::string text = passlib::format_text("\nUP%x\n", device_symbol);
    // The used count includes terms that found no line, so it can exceed the available count.
    for (const output_entry& e : outputs)
        text += passlib::format_text("%x %x %x;\n", static_cast<unsigned>(e.pin), static_cast<unsigned>(e.available),
                                     static_cast<unsigned>(e.used));
    text += "$";
    return text;
}

}  // namespace arraygen
