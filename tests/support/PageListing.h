// tests/support/PageListing.h
// Forms whose page containers (the kit's page view, the pack's page viewer) list pages in ways a form
// file allows but no designer makes, run through steps that free one side or the other: after each
// step every reference left must be to a live component of the form and every container's selection
// must agree with its list. A container family is described by its accessors.
#pragma once
#include "platform/rtl/Component.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pagelisting {

template <class TView, class TPage> struct TFamily {
    std::function<int(const TView*)> Count;
    std::function<TPage*(const TView*, int)> PageAt;
    std::function<int(const TView*)> Index;
    std::function<TPage*(const TView*)> Active;
    std::function<void(TView*, int)> Select;
    std::function<rtl::TComponent*(const TPage*)> Container; // the view a page names as its own
    std::function<void(TView*, TPage*)> ListAgain;           // one more item, set to the page by code
    std::function<void()> AfterFree;                         // what the family needs once a form is gone
};

using TStep = std::function<void(vcl::TForm*)>;

struct TCase {
    const char* Name;
    const char* Form;
    std::vector<TStep> Steps;
    int V1Items, V2Items; // items of the containers named V1 and V2 at the end; -1: gone
};

inline bool Live(vcl::TForm* AForm, const rtl::TComponent* AComponent) {
    for (int I = 0; I < AForm->GetComponentCount(); ++I)
        if (AForm->GetComponent(I) == AComponent)
            return true;
    return false;
}

template <class TView, class TPage> struct TChecks {
    const TFamily<TView, TPage>& Family;

    static TView* View(vcl::TForm* AForm, const char* AName) {
        return dynamic_cast<TView*>(AForm->FindComponent(AName));
    }

    void ExpectConsistent(vcl::TForm* AForm) const {
        for (int C = 0; C < AForm->GetComponentCount(); ++C) {
            rtl::TComponent* Component = AForm->GetComponent(C);
            SCOPED_TRACE(Component->GetName());
            if (auto* Page = dynamic_cast<TPage*>(Component)) {
                const rtl::TComponent* Container = Family.Container(Page);
                EXPECT_TRUE(!Container || Live(AForm, Container)) << "the page names a freed container";
                continue;
            }
            auto* View = dynamic_cast<TView*>(Component);
            if (!View)
                continue;
            for (int I = 0; I < Family.Count(View); ++I) {
                const TPage* Page = Family.PageAt(View, I);
                EXPECT_TRUE(!Page || Live(AForm, Page)) << "item " << I << " lists a freed page";
            }
            const int Index = Family.Index(View);
            ASSERT_LT(Index, Family.Count(View));
            if (const TPage* Active = Family.Active(View)) {
                EXPECT_TRUE(Live(AForm, Active));
                ASSERT_GE(Index, 0);
                EXPECT_EQ(Family.PageAt(View, Index), Active);
            }
        }
    }

    // Every container of the form selects each of its pages in turn, last first.
    void SelectAll(vcl::TForm* AForm) const {
        for (const char* Name : {"V1", "V2"})
            if (TView* V = View(AForm, Name))
                for (int I = Family.Count(V); I-- > 0;)
                    Family.Select(V, I);
    }

    TStep Select() const {
        return [this](vcl::TForm* F) { SelectAll(F); };
    }
    static TStep Free(const char* AName) {
        return [=](vcl::TForm* F) { F->FindComponent(AName)->Free(); };
    }
    TStep List(const char* AView, const char* APage) const {
        return [=, this](vcl::TForm* F) {
            Family.ListAgain(View(F, AView), dynamic_cast<TPage*>(F->FindComponent(APage)));
        };
    }

    void Run(const std::vector<TCase>& ACases) const {
        for (const TCase& C : ACases) {
            SCOPED_TRACE(C.Name);
            vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
            // Not shown: a shown form that is not the active one leaves the screen's active control
            // pointing into it once freed, which is no concern of these cases.
            vcl::ReadComponentFromText("TLISTINGFORM", C.Form, Form);
            ExpectConsistent(Form);
            for (const TStep& Step : C.Steps) {
                Step(Form);
                ExpectConsistent(Form);
            }
            const TView* V1 = View(Form, "V1");
            const TView* V2 = View(Form, "V2");
            EXPECT_EQ(V1 ? Family.Count(V1) : -1, C.V1Items);
            EXPECT_EQ(V2 ? Family.Count(V2) : -1, C.V2Items);
            Form->Free();
            if (Family.AfterFree)
                Family.AfterFree();
        }
    }
};

} // namespace pagelisting
