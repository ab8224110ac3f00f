#pragma once

#include "pdfprotocol/ProbeAnswer.h"

#include <QPdfDocument>

#include <optional>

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

// Why Qt PDF cannot show a document it has loaded, or nothing when it can:
// the one test of the probe and of the window's own opening, so that they
// never disagree. A load may say no error and still leave the document in
// error (a page the cross-reference table misplaces): that is damage.
inline std::optional<Reason> refusalOf(const QPdfDocument &document, QPdfDocument::Error loadError)
{
    if (loadError != QPdfDocument::Error::None)
        return reasonOf(loadError);
    if (document.pageCount() < 1)
        return Reason::NoPages;
    if (document.status() != QPdfDocument::Status::Ready)
        return Reason::Damaged;
    return std::nullopt;
}

} // namespace ProbeAnswer
