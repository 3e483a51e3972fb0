// What RECAST holds of one module while it works on it: the symbol table
// and the record groups with their equations, texts and table items.
#pragma once

#include "recast/expression.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace recast {

struct symbol_entry : passlib::counted {
    int kind = 0;
    unsigned link = 0;
    unsigned first_value = 0, second_value = 0;
    node_ref leaf;  // the signal node shared by every use of this entry
    std::string name;
};

// "X" record text: at most 100 characters an item.
constexpr std::size_t max_text_item = 100;
// "T" record plain item: at most 176 characters.
constexpr std::size_t max_table_item = 176;

struct table_item : passlib::counted {
    bool counted_text = false;  // written back as D%x" and the characters
    std::string text;
};

struct equation_item : passlib::counted {
    node_ref equation;  // none once dropped or merged
};

struct record_group : passlib::counted {
    unsigned reference = 0;
    bool has_equation_list = false;  // an "A" record put an equation here
    std::vector<equation_item> equations;
    std::vector<std::string> texts;
    std::vector<table_item> table_items;
};

struct module_data {
    bool has_symbol_table = false;
    std::vector<symbol_entry> symbols;
    std::vector<std::unique_ptr<record_group>> groups;  // in order of first appearance
    std::map<unsigned, record_group*> group_of;

    record_group& group_for(unsigned reference) {
        auto it = group_of.find(reference);
        if (it != group_of.end()) return *it->second;
        groups.push_back(std::make_unique<record_group>());
        groups.back()->reference = reference;
        group_of[reference] = groups.back().get();
        return *groups.back();
    }
};

}  // namespace recast
