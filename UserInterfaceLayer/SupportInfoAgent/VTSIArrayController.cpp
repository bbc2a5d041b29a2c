/*
 * Holds the full text lines and table records beside one search string, and works out the filtered
 * view anew at each request, so the originals are never reduced. Setting new content of either
 * kind clears the search.
 */
#include "VTSIArrayController.h"

void VTSIArrayController::setContentText(const QString& text) {
    searchString.clear();
    contentText = text.split('\n');
    // No "\n" leaves a single element, which is the sign to try "\r"; a text with neither stays
    // one line.
    if (contentText.size() == 1) contentText = text.split('\r');
}

void VTSIArrayController::setContent(const fnd::PlistValue& shownRecords) {
    searchString.clear();
    records = shownRecords;
}

QStringList VTSIArrayController::arrangedLines() const {
    if (searchString.isEmpty()) return contentText;
    return contentText.filter(searchString, Qt::CaseInsensitive);
}

bool VTSIArrayController::findInDictionary(const fnd::PlistValue& dictionary, const QString& text) {
    for (const auto& [key, value] : dictionary.dictValue()) {
        if (value.isString() && QString::fromStdString(value.stringValue()).contains(text, Qt::CaseInsensitive))
            return true;
        // Keys are not searched, nor are arrays or numbers.
        if (value.isDictionary() && findInDictionary(value, text)) return true;
    }
    return false;
}

fnd::PlistValue VTSIArrayController::arrangedRecords() const {
    if (searchString.isEmpty()) return records;
    fnd::PlistValue kept = fnd::PlistValue::array();
    // During a search, a record that is not a dictionary is dropped.
    for (const fnd::PlistValue& record : records.arrayValue())
        if (record.isDictionary() && findInDictionary(record, searchString)) kept.arrayRef().push_back(record);
    return kept;
}
