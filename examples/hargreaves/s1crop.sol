Subbasin 1, HRU s1crop: soil profile
 Soil name: Harrowby SiL
 Hydrologic soil group: B
 Maximum rooting depth (mm):     1400.00
 Porosity fraction from which anions are excluded: 0.500
 Potential crack volume:         0.300
 Texture: silt loam
 Layer bottom depth (mm)         200.00      450.00      900.00     1400.00
 Bulk density (g per cm3)          1.40        1.48        1.52        1.55
 Available water (mm)              0.19        0.17        0.15        0.13
 Ksat (mm per h)                  15.00        9.00        5.00        3.00
 Organic carbon (% weight)         1.60        0.80        0.45        0.25
 Clay (% weight)                  16.00       22.00       25.00       24.00
 Silt (% weight)                  64.00
 Sand (% weight)                  20.00
 Rock fragments (% weight)         2.00
 Moist soil albedo                 0.14
 Erodibility K factor              0.40
 Salinity EC (dS per m)            0.00        0.00        0.00        0.00
