// A point tool over a recorder, and stores built from a few named points.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "pointtool/point_tool.h"
#include "support/recording_services.h"

namespace vellumar::pointtool::test {

struct NamedPoint {
    std::string name;
    double latitude;
    double longitude;
    int32_t flags = 0;
};

// Key codes and shift states the tests press, as Form_KeyDown takes them.
inline constexpr int32_t kEnter = 13, kBackspace = 8, kSpace = 32, kDelete = 46;
inline constexpr int32_t kF1 = 112, kF2 = 113, kF3 = 114;
inline constexpr int32_t kShift = 1, kControl = 2;

// A store holding the points in order, record numbers from 1.
inline PointStore StoreOf(std::initializer_list<NamedPoint> points) {
    PointStore store;
    for (const NamedPoint& p : points) {
        Point point;
        point.PointName = p.name;
        point.PointUpperName = UpperCase(p.name);
        SplitIntersectionName(point.PointUpperName, point.PointStreet1, point.PointStreet2);
        point.PointLatitude = p.latitude;
        point.PointLongitude = p.longitude;
        point.PointFlags = p.flags;
        store.Points.push_back(point);
    }
    return store;
}

// The latitude `km` kilometres north of the equator along a meridian.
inline double NorthOfEquator(double km) {
    return km / GreatCircleDistance(0.0, 0.0, 1.0, 0.0);
}

// Numbers are written with the C locale's decimal point in every test.
class PointToolTest : public ::testing::Test {
  protected:
    PointToolTest() : tool(services, folder) {
        std::setlocale(LC_NUMERIC, "C");
        std::filesystem::create_directories(folder);
        tool.Beep = [this] { ++beeps; };
    }
    ~PointToolTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static std::filesystem::path UniqueFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::temp_directory_path() /
               ("vellumar-points-" + std::to_string(::getpid()) + "-" + info->name());
    }

    void WriteText(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string ReadText(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Loads a file of the data folder through the start-up's question.
    void Load(const std::string& name) {
        services.AnswerInputBox((folder / name).string(), "Enter point file name:");
        services.AnswerMsgBox(kAnswerOk, "loaded.");
        ASSERT_TRUE(Form_Load(tool));
        services.Clear();
    }

    void Use(PointStore store, int32_t current = 0) {
        tool.Store = std::move(store);
        tool.State.CurrentPoint = current;
    }

    void Press(int32_t keyCode, int32_t shift = 0) { Form_KeyDown(tool, keyCode, shift); }

    // Spoken texts and the texts of asked dialogs since the last Clear.
    std::vector<std::string> Said() const { return services.SpokenTexts(); }

    std::filesystem::path folder = UniqueFolder();
    vellumar::test::RecordingServices services;
    PointTool tool;
    int beeps = 0;
};

} // namespace vellumar::pointtool::test
