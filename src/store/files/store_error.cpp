/*
 * Builds a StoreError whose what() text is the detail, number kept.
 */
#include "store_error.h"

StoreError::StoreError(int number, const QString& detail)
    : std::runtime_error(detail.toStdString()), m_number(number), m_detail(detail) {}
