#pragma once
// Walks the items of a comma-separated text. An item in double quotes may hold
// commas, and a doubled quote inside it stands for one quote; an unquoted item
// runs to the next comma and loses its trailing white space. Items never begin
// with white space outside quotes; a trailing comma gives no empty last item.

#include "library/foundation/string_long.h"
#include "library/foundation/string_parser.h"
#include "library/foundation/string_trim.h"

template <class T>
class LCommaSeparatedListIteratorTemplate;

template <>
class LCommaSeparatedListIteratorTemplate<char> {
public:
    explicit LCommaSeparatedListIteratorTemplate(const char* text) : parser(text) {
        parser.SkipWhiteSpace();
        Next();
    }

    bool IsItemValid() const { return !end; }
    const char* GetItem() const { return item.c_str(); }

    void Next() {
        if (parser.IsEnd()) {
            item.Clear();
            end = true;
        } else if (parser.IsCharacter('"')) {
            NextQuoted();
        } else {
            parser.GetToCharacterAndSkip(',', item);
            LStringRemoveTrailingWhiteSpace(item.get());
            item.UpdateLength();
        }
        parser.SkipWhiteSpace();
    }

private:
    // Characters between the closing quote and the next comma are dropped.
    void NextQuoted() {
        parser.SkipCharacter();
        parser.GetToCharacterAndSkip('"', item);
        while (parser.IsCharacter('"')) {
            parser.SkipCharacter();
            item.Append('"');
            LStringLongTemplate<char> piece;
            parser.GetToCharacterAndSkip('"', piece);
            item.Append(piece);
        }
        parser.SkipToCharacterAndSkip(',');
    }

    LStringParserTemplate<char> parser;
    LStringLongTemplate<char> item;
    bool end = false;
};
