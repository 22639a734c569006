// Small helpers for reading UNO property values inside the worker; every read that fails answers
// the fallback instead of throwing, because one unreadable property must not lose the deck.
#pragma once

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

#include <string>

namespace tavelo::office::lo::worker {

namespace css = ::com::sun::star;
using ::rtl::OString;
using ::rtl::OUString;

inline std::string utf8(const OUString& s) {
    OString o = OUStringToOString(s, RTL_TEXTENCODING_UTF8);
    return std::string(o.getStr(), o.getLength());
}

inline OUString ustr(const std::string& s) {
    return OStringToOUString(OString(s.data(), static_cast<sal_Int32>(s.size())), RTL_TEXTENCODING_UTF8);
}

// Props wraps any object that offers a property set. The property-set info is fetched once, in the
// constructor. Every read checks has() first, so an absent name answers an empty Any without
// calling getPropertyValue.
class Props {
public:
    // The query leaves set_ empty when obj has no property set. If getPropertySetInfo throws,
    // info_ stays empty and has() then answers false for every name.
    explicit Props(const css::uno::Reference<css::uno::XInterface>& obj) : set_(obj, css::uno::UNO_QUERY) {
        try {
            if (set_.is()) info_ = set_->getPropertySetInfo();
        } catch (...) {
        }
    }
    bool valid() const { return set_.is(); }
    bool has(const char* name) const {
        try {
            return info_.is() && info_->hasPropertyByName(OUString::createFromAscii(name));
        } catch (...) {
            return false;
        }
    }
    css::uno::Any any(const char* name) const {
        if (!has(name)) return {};
        try {
            return set_->getPropertyValue(OUString::createFromAscii(name));
        } catch (...) {
            return {};
        }
    }
    template <class T>
    bool get(const char* name, T& out) const {
        css::uno::Any a = any(name);
        // This is false both when the property is absent and when the Any cannot be converted to
        // T. In either case out keeps the value it had.
        return a.hasValue() && (a >>= out);
    }
    template <class T>
    T value(const char* name, T fallback) const {
        T out = fallback;
        return get(name, out) ? out : fallback;
    }
    // An absent property and an empty one both give an empty string.
    std::string text(const char* name) const {
        OUString s;
        return get(name, s) ? utf8(s) : std::string();
    }
    const css::uno::Reference<css::beans::XPropertySet>& set() const { return set_; }

private:
    css::uno::Reference<css::beans::XPropertySet> set_;
    css::uno::Reference<css::beans::XPropertySetInfo> info_;
};

// Looks a name up in a property-value sequence (custom-shape geometry, user data, numbering levels).
inline css::uno::Any findValue(const css::uno::Sequence<css::beans::PropertyValue>& seq, const char* name) {
    // With duplicate names, the first match wins. When nothing matches, the result is an empty
    // Any.
    for (const auto& p : seq)
        if (p.Name.equalsAscii(name)) return p.Value;
    return {};
}

}  // namespace tavelo::office::lo::worker
