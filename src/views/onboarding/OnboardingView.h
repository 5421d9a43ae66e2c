#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace wendlow {

// One page of the onboarding window. The container tells it how wide its content may be.
class OnboardingPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void setContentWidth(double width) { contentWidth_ = width; }
    double contentWidth() const { return contentWidth_; }

private:
    double contentWidth_ = 0;
};

// The onboarding window's root view: one of four pages at a time, each made afresh when it
// is entered, sliding 24 pt in the direction of travel (a fade under reduce motion), the
// "NEW" tag on the Windows page, and the pages' content width.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    struct PageActions {
        std::function<void()> onBack;      // none on the first and last page
        std::function<void()> onContinue;  // the last page's is the completion
    };
    using PageFactory = std::function<OnboardingPage*(int page, const PageActions& actions)>;

    static constexpr int totalPages = 4;

    explicit OnboardingView(std::function<void()> onComplete, QWidget* parent = nullptr,
                            PageFactory factory = {});

    int page() const { return page_; }
    bool forward() const { return forward_; }
    OnboardingPage* currentPage() const { return current_; }
    bool showsNewTag() const;

    // Moves to `target` on the next turn of the main queue; nothing for the page shown or an
    // index outside 0…3.
    void goToPage(int target);

    // The pages' content width in a view `width` wide: 88 less, at most 672, never below 0.
    static double contentWidth(double width);
    // The actions each page gets.
    PageActions actionsFor(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage(bool animated);
    // Gives the keyboard to the new page's first control.
    void focusFirstControl();
    void placePage();

    std::function<void()> onComplete_;
    PageFactory factory_;
    int page_ = 0;
    bool forward_ = true;
    QPointer<OnboardingPage> current_;
    QLabel* newTag_;
    QWidget* veil_;
    double slide_ = 0;
};

// The four pages: welcome, Spaces, Windows, done (any other index).
OnboardingPage* makeOnboardingPage(int page, const OnboardingView::PageActions& actions);

}  // namespace wendlow
