Subbasin 3, HRU s3urban: soil profile
 Soil name: Auwiesen L
 Hydrologic soil group: C
 Maximum rooting depth (mm):     1300.00
 Porosity fraction from which anions are excluded: 0.500
 Potential crack volume:         0.300
 Texture: loam, disturbed
 Layer bottom depth (mm)         300.00      700.00     1300.00
 Bulk density (g per cm3)          1.50        1.55        1.58
 Available water (mm)              0.16        0.14        0.13
 Ksat (mm per h)                   8.00        4.00        2.00
 Organic carbon (% weight)         1.20        0.60        0.30
 Clay (% weight)                  22.00       28.00       30.00
 Silt (% weight)                  45.00
 Sand (% weight)                  33.00
 Rock fragments (% weight)         0.00
 Moist soil albedo                 0.15
 Erodibility K factor              0.33
 Salinity EC (dS per m)            0.00        0.00        0.00
