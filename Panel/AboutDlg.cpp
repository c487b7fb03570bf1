#include "Panel/AboutDlg.h"

#include "NBFramework/Application/Version.h"

using namespace NB;

namespace
{

constexpr wchar_t kProductLabel[] = L"labelProduct";
constexpr wchar_t kCopyrightLabel[] = L"labelCopyright";

} // namespace

HRESULT LAboutDlg::Initialize()
{
    const HRESULT result = LDialog::Initialize();
    if (FAILED(result))
        return result;
    const RCPtr<LControl> product = GetSubControl(kProductLabel);
    const RCPtr<LControl> copyright = GetSubControl(kCopyrightLabel);
    // The null handle names the program itself.
    const Version version(nullptr);
    if (product != nullptr)
    {
        const HRESULT shown = product->SetText(ShortVersion(version.GetProductVersion()));
        if (FAILED(shown))
            return shown;
    }
    return copyright != nullptr ? copyright->SetText(version.GetLegalCopyright()) : result;
}

String LAboutDlg::ShortVersion(const String& productVersion)
{
    const int lastDot = productVersion.ReverseFind('.');
    return lastDot < 0 ? productVersion : productVersion.Left(lastDot);
}
