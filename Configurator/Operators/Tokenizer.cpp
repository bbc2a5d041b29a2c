/*
 * Reads delimited fields through a position that counts from 1.
 */
#include "Tokenizer.h"

#include "Text.h"

qint32 Tokenizer::getTokenNum() const { return rb::CountFields(str, separator); }

// The start value -1 makes the first call begin at field 1; "a;b" then gives "a", "b" and empty
// texts.
QString Tokenizer::getNextToken() {
    if (tokenIndex == -1) toFirst();
    return rb::NthField(str, separator, tokenIndex++);
}
