#pragma once

#include "pdfprotocol/ProbeAnswer.h"

#include <QPdfDocument>

// Why Qt PDF refused a document, as the probe's answer tells it. Inline and
// apart from ProbeAnswer.h: only the helper and the viewer, which link Qt
// PDF, include it, and the library of the answer itself stays Qt Core alone.
namespace ProbeAnswer {

inline Reason reasonOf(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound:
        return Reason::Unreadable;
    case QPdfDocument::Error::InvalidFileFormat:
        return Reason::Damaged;
    case QPdfDocument::Error::IncorrectPassword:
        return Reason::Password;
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return Reason::UnknownSecurity;
    case QPdfDocument::Error::None:
    case QPdfDocument::Error::DataNotYetAvailable:
    case QPdfDocument::Error::Unknown:
        break;
    }
    return Reason::Unknown;
}

} // namespace ProbeAnswer
